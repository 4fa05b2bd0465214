import { CircleAlert, ExternalLink as LinkIcon, KeyRound, Mail, MailX, TrendingUp, Zap, type LucideIcon } from "lucide-react";
import { barsText, hourMarks } from "../../core/chartText";
import { useListPartial } from "../../providers/incremental";
import { resendQueries, useResendApiKeys, useResendAudiences, useResendDomains, useResendEmails } from "../../providers/queries";
import { useTaggedToken } from "../../providers/queries/shared";
import type { ResendApiKey, ResendAudience, ResendDomain, ResendEmail } from "../../providers/resend/client";
import { ExternalLink } from "../../core/ExternalLink";
import { failedWithoutData, firstFailure, loadedEmpty, PlaceholderRows, QueryFailure } from "../shared";
import { RESEND_LINKS } from "./links";
import type { ReactNode } from "react";
import { activityBuckets, counted, domainStatusLook, localDate, todayFigures } from "./resendView";

const MARKS = ["6h", "5h", "4h", "3h", "2h", "1h", "now"];

/** A figure of mail that went wrong draws its icon red once there is any. */
const alarm = (count: number) => (count > 0 ? "var(--error)" : "var(--text-faint)");

function Figure({ label, icon: Icon, value, iconColor }: { label: string; icon: LucideIcon; value: string; iconColor?: string }) {
  return (
    <div className="console-card resend-figure">
      <div className="console-figure__head">
        <span>{label}</span>
        <Icon size={14} style={{ color: iconColor }} aria-hidden="true" />
      </div>
      <p className="resend-figure__value">{value}</p>
    </div>
  );
}

function QuickLinks() {
  return (
    <section className="console-card">
      <h2 className="console-card__head">Quick Links</h2>
      {RESEND_LINKS.map((link) => (
        <ExternalLink key={link.label} href={link.href} className="console-link console-quick-link">
          <LinkIcon size={12} aria-hidden="true" /> {link.label}
        </ExternalLink>
      ))}
    </section>
  );
}

/** One of the overview's short lists: placeholders until loaded, its empty text once loaded empty. */
function ShortList({ title, loading, empty, children }: { title: string; loading: boolean; empty: string | null; children: ReactNode }) {
  return (
    <section className="console-card">
      <h2 className="console-card__head">{title}</h2>
      {loading ? <PlaceholderRows count={2} /> : empty !== null ? <p className="console-empty" lang="en">{empty}</p> : children}
    </section>
  );
}

/** What the overview reads of one of its queries. */
interface Read<T> {
  data: readonly T[] | undefined;
  isPending: boolean;
  isSuccess: boolean;
}

interface FiguresProps {
  emailQuery: Read<ResendEmail>;
  /** Today's e-mails are still being read page after page: the day's figures are not whole yet. */
  counting: boolean;
  domainQuery: Read<ResendDomain>;
  keyQuery: Read<ResendApiKey>;
  audienceQuery: Read<ResendAudience>;
  now: number;
}

/** The figures and lists over what has been loaded, dashes and placeholders while any is loading. */
function Figures({ emailQuery, counting, domainQuery, keyQuery, audienceQuery, now }: FiguresProps) {
  const loading = [emailQuery, domainQuery, keyQuery, audienceQuery].some((query) => query.isPending);
  const [emails, domains, keys, audiences] = [emailQuery.data ?? [], domainQuery.data ?? [], keyQuery.data ?? [], audienceQuery.data ?? []] as const;
  const today = todayFigures(emails, now);
  const { counts, heights } = activityBuckets(emails, now);
  const rate = today.bounceRate.toFixed(1);
  const show = (n: number) => (loading ? "—" : counting ? "contando…" : String(n));
  const highBounce = !counting && today.highBounce;

  return (
    <>
      <section className="console-card console-summary">
        <span className="resend-summary__badge">
          <Mail size={18} aria-hidden="true" />
        </span>
        <div className="resend-summary__text">
          <p className="console-summary__title">Resend Overview</p>
          <p className="console-summary__line resend-summary__line">
            <KeyRound size={12} aria-hidden="true" />{" "}
            {loading ? "..." : `${counted(keys.length, "API key")} · ${counted(domains.length, "domain")} · ${counted(audiences.length, "audience")}`}
          </p>
        </div>
        {loading ? null : highBounce ? (
          <span className="console-badge console-badge--bad">{rate}% bounce</span>
        ) : (
          <span className="console-badge console-badge--ok">Operational</span>
        )}
      </section>

      {!loading && highBounce && (
        <p className="resend-bounce-line" role="alert">
          <CircleAlert size={14} aria-hidden="true" /> Bounce rate: <strong>{rate}%</strong> — Resend limit: 4%
        </p>
      )}

      <div className="console-figures resend-figures">
        <Figure label="Sent Today" icon={TrendingUp} value={show(today.sent)} />
        <Figure label="Delivered" icon={Mail} value={show(today.delivered)} />
        <Figure label="Opened" icon={Zap} value={show(today.opened)} />
        <Figure label="Bounced" icon={CircleAlert} value={show(today.bounced)} iconColor={alarm(today.bounced)} />
        <Figure label="Not Delivered" icon={MailX} value={show(today.notDelivered)} iconColor={alarm(today.notDelivered)} />
      </div>

      <div className="console-split">
        <section className="console-card">
          <h2 className="console-card__head">Activity (last 6 hours)</h2>
          <div className="resend-bars" role="img" aria-label={barsText("Emails por hora", hourMarks(counts.length), counts)}>
            {heights.map((height, m) => (
              <span
                key={m}
                className="resend-bars__bar"
                data-bucket={m}
                style={{ height: `${Math.max(8, height)}%`, background: m === 6 ? "var(--accent)" : `color-mix(in srgb, var(--accent) ${40 + m * 6}%, var(--surface-2))` }}
              />
            ))}
          </div>
          <div className="resend-bars__marks">
            {MARKS.map((mark) => (
              <span key={mark}>{mark}</span>
            ))}
          </div>
        </section>
        <QuickLinks />
      </div>

      <div className="resend-overview__lists">
        <ShortList title="Domains" loading={loading} empty={loadedEmpty(domainQuery, domains.length) ? "No domains configured" : null}>
          {domains.map((d) => {
            const look = domainStatusLook(d.status);
            return (
              <div key={d.id} className="resend-line">
                <span className="truncate">{d.name}</span>
                <span className="resend-status-chip" style={{ color: look.color, background: look.background }}>
                  {d.status}
                </span>
              </div>
            );
          })}
        </ShortList>
        <ShortList title="API Keys" loading={loading} empty={loadedEmpty(keyQuery, keys.length) ? "No API keys found" : null}>
          {keys.map((k) => (
            <div key={k.id} className="resend-line">
              <span className="truncate">{k.name}</span>
              <span className="resend-faint">{localDate(k.created_at)}</span>
            </div>
          ))}
        </ShortList>
      </div>

      {audiences.length > 0 && (
        <section className="console-card">
          <h2 className="console-card__head">Audiences</h2>
          {audiences.map((a) => (
            <div key={a.id} className="resend-line">
              <span className="truncate">{a.name}</span>
              <span className="resend-faint">— members</span>
            </div>
          ))}
        </section>
      )}
    </>
  );
}

/**
 * Today's sending and the account's lists at a glance. The summary line counts keys, domains and
 * audiences beside the e-mails' figures, so where any of the four failed with nothing loaded the
 * panel stands in for all of them rather than a line of zeros.
 */
export function OverviewTab({ now }: { now: number }) {
  const emails = useResendEmails();
  const counting = useListPartial(resendQueries.emails(useTaggedToken("resend")));
  const domains = useResendDomains();
  const keys = useResendApiKeys();
  const audiences = useResendAudiences();
  const failure = firstFailure([emails, domains, keys, audiences]);

  return (
    <div className="console-stack">
      <QueryFailure provider="resend" query={failure} />
      {failedWithoutData(failure) ? (
        <QuickLinks />
      ) : (
        <Figures emailQuery={emails} counting={counting} domainQuery={domains} keyQuery={keys} audienceQuery={audiences} now={now} />
      )}
    </div>
  );
}
