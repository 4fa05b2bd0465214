import type { DownloadEvent } from "../../bridge/updater";

/** Bytes announced and received so far, and the whole percent shown in the banner. */
export interface DownloadProgress {
  total: number;
  received: number;
  progress: number;
}

export const NO_PROGRESS: DownloadProgress = { total: 0, received: 0, progress: 0 };

/** The progress after one download event. Without an announced length it stays at 0. */
export function afterEvent(state: DownloadProgress, event: DownloadEvent): DownloadProgress {
  switch (event.event) {
    case "Started":
      return { ...state, total: event.data.contentLength ?? 0 };
    case "Progress": {
      const received = state.received + event.data.chunkLength;
      const progress = state.total > 0 ? Math.min(100, Math.round((received / state.total) * 100)) : 0;
      return { ...state, received, progress };
    }
    default:
      return state;
  }
}
