import { trayState, type TrayInputs, type TrayState } from "../../alerting/trayState";
import type { TrayAction } from "../../bridge/session";

export interface TrayPublishing {
  read(): TrayInputs;
  /** Word of a change of anything `read` looks at. */
  subscribe(listener: () => void): () => void;
  send(state: TrayState): Promise<void>;
  /** Told of the first refusal only: a host without a tray of ours refuses every call alike. */
  refused(error: unknown): void;
}

/** Sends the tray state now and whenever it changes, never the same state twice in a row. */
export function publishTrayState(deps: TrayPublishing): () => void {
  let sent: string | null = null;
  let refused = false;
  const publish = () => {
    const state = trayState(deps.read());
    const text = JSON.stringify(state);
    if (text === sent) return;
    sent = text;
    deps.send(state).catch((error: unknown) => {
      if (refused) return;
      refused = true;
      deps.refused(error);
    });
  };
  const stop = deps.subscribe(publish);
  publish();
  return stop;
}

export interface TrayEffects {
  checkNow(): void;
  mute(): void;
  unmute(): void;
  open(view: string): void;
}

export function actOnTray(action: TrayAction, effects: TrayEffects): void {
  if (action.action === "check-now") effects.checkNow();
  else if (action.action === "mute") effects.mute();
  else if (action.action === "unmute") effects.unmute();
  else effects.open(action.view);
}
