import { useEffect, useState } from "react";
import { listDeploys, recordDeploys, type StoredDeploy } from "../../bridge/history";
import type { ProviderId } from "../../core/providers";
import { useScopedAccount } from "../../providers/queries/accountScope";
import { DAY_MS, deployFigures, mergeOutcomes, type Outcome, type OutcomeState } from "./deployFigures";
import "./deployFigures.css";

const SPANS = [7, 30, 90] as const;
type SpanDays = (typeof SPANS)[number];
const STATES: readonly string[] = ["ready", "failed", "canceled", "pending"] satisfies OutcomeState[];

const storedOutcome = (deploy: StoredDeploy): Outcome[] =>
  STATES.includes(deploy.state)
    ? [{ id: deploy.id, state: deploy.state as OutcomeState, createdAt: deploy.createdAt, ...(deploy.readyAt === undefined ? {} : { readyAt: deploy.readyAt }) }]
    : [];

/**
 * Hands the loaded deployments to the host's history (which keeps each once, its state updated)
 * and reads back the project's last 90 days from it. Without the history the loaded ones alone count.
 */
function useProjectOutcomes(provider: ProviderId, project: string, loaded: readonly Outcome[]): Outcome[] {
  // The console's chosen account: the same project id under two accounts is two projects.
  const account = useScopedAccount(provider);
  const [stored, setStored] = useState<Outcome[]>([]);
  const signature = loaded.map((outcome) => `${outcome.id}:${outcome.state}:${outcome.readyAt ?? ""}`).join(",");
  useEffect(() => {
    let current = true;
    const outcomes = loaded.map(({ id, state, createdAt, readyAt }) => ({
      provider,
      account,
      project,
      id,
      state,
      createdAt,
      ...(readyAt === undefined ? {} : { readyAt }),
    }));
    (outcomes.length ? recordDeploys(outcomes) : Promise.resolve())
      .then(() => listDeploys({ provider, account, project, from: Math.max(Date.now() - 90 * DAY_MS, 0) }))
      .then(
        (deploys) => current && setStored(deploys.flatMap(storedOutcome)),
        () => undefined,
      );
    return () => {
      current = false;
    };
    // The signature stands for the loaded list: a new array with the same deploys is no change.
  }, [provider, account, project, signature]);
  return mergeOutcomes(stored, loaded);
}

const percent = (rate: number | null) => (rate === null ? "—" : `${Math.round(rate * 100)}%`);
const perDay = (value: number) => (value >= 10 ? value.toFixed(0) : value.toFixed(1));

export function durationText(ms: number | null): string {
  if (ms === null) return "—";
  const minutes = Math.round(ms / 60_000);
  if (minutes < 60) return `${minutes} min`;
  const hours = minutes / 60;
  return hours < 48 ? `${hours.toFixed(1)} h` : `${(hours / 24).toFixed(1)} d`;
}

/** Deploys a day, change failure rate and time to restore over 7, 30 or 90 days, with a bar a day. */
export function DeployFigures({ provider, project, outcomes }: { provider: ProviderId; project: string; outcomes: readonly Outcome[] }) {
  const [days, setDays] = useState<SpanDays>(7);
  const all = useProjectOutcomes(provider, project, outcomes);
  const figures = deployFigures(all, Date.now(), days);
  const tallest = Math.max(1, ...figures.days.map((day) => day.total));
  return (
    <section className="deploy-figures" aria-label="Deploy figures">
      <div className="deploy-figures__head">
        <span className="deploy-figures__title">Delivery</span>
        <span className="deploy-figures__spans" role="group" aria-label="Span">
          {SPANS.map((span) => (
            <button key={span} type="button" aria-pressed={span === days} onClick={() => setDays(span)}>
              {span} d
            </button>
          ))}
        </span>
      </div>
      <dl className="deploy-figures__figures">
        <div data-figure="per-day">
          <dt>Deploys / day</dt>
          <dd className="mono">{perDay(figures.deploysPerDay)}</dd>
        </div>
        <div data-figure="failure-rate">
          <dt>Change failure rate</dt>
          <dd className="mono">{percent(figures.changeFailureRate)}</dd>
        </div>
        <div data-figure="restore">
          <dt>Time to restore</dt>
          <dd className="mono">{durationText(figures.timeToRestoreMs)}</dd>
        </div>
      </dl>
      <div className="deploy-figures__bars" aria-hidden="true">
        {figures.days.map((day, index) => (
          <span key={index} className="deploy-figures__bar" style={{ height: `${(100 * day.total) / tallest}%` }}>
            {day.failed > 0 && <span className="deploy-figures__failed" style={{ height: `${(100 * day.failed) / day.total}%` }} />}
          </span>
        ))}
      </div>
    </section>
  );
}
