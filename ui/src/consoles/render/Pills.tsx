import { CircleCheck, CircleX, Clock } from "lucide-react";
import type { RenderDeploy } from "../../providers/render/client";
import { DEPLOY_COLORS, deployTone } from "./deploys";
import type { RenderServiceState } from "../../providers/render/serviceState";
import { STATE_PILLS } from "./services";
import { tint } from "../../core/tint";

export function StatePill({ state }: { state: RenderServiceState }) {
  const pill = STATE_PILLS[state];
  return (
    <span className="render-pill" data-state={state} style={{ color: pill.color, background: pill.background, borderColor: pill.border }}>
      {pill.text}
    </span>
  );
}

/** A deploy's status in capitals as stored, in its colour; `text` replaces it where a view words it. */
export function DeployPill({ deploy, text, withIcon = false }: { deploy: RenderDeploy; text?: string; withIcon?: boolean }) {
  const tone = deployTone(deploy);
  const Icon = tone === "failed" ? CircleX : tone === "building" ? Clock : CircleCheck;
  const color = DEPLOY_COLORS[tone];
  return (
    <span className="render-pill render-pill--deploy" data-tone={tone} style={{ color, borderColor: tint(color, 20), background: tint(color, 10) }}>
      {withIcon && <Icon size={11} aria-hidden="true" />}
      {text ?? (deploy.status ?? "").toUpperCase()}
    </span>
  );
}

export function DeployDot({ deploy, amberWhileBuilding = false }: { deploy: RenderDeploy; amberWhileBuilding?: boolean }) {
  const tone = deployTone(deploy);
  const shown = tone === "building" && !amberWhileBuilding ? "ok" : tone;
  return <span className="render-dot" style={{ background: DEPLOY_COLORS[shown] }} aria-hidden="true" />;
}
