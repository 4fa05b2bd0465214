import { useUpdater } from "./useUpdater";
import "./update.css";

/** The update offer between the sidebar's navigation and its footer. */
export function UpdateBanner() {
  const { updateAvailable, version, downloading, progress, error, installUpdate } = useUpdater();
  if (!updateAvailable) return null;
  return (
    <div className="update-banner">
      <div className="update-banner__title">Nueva versión: v{version}</div>
      {downloading ? (
        <>
          <div className="update-banner__track" role="progressbar" aria-valuenow={progress} aria-valuemin={0} aria-valuemax={100}>
            <div className="update-banner__fill" style={{ width: `${progress}%` }} />
          </div>
          <div className="update-banner__progress">
            <span className="mono">{progress}</span>% descargado...
          </div>
        </>
      ) : (
        <>
          {error && (
            <div className="update-banner__error" role="alert">
              {error}
            </div>
          )}
          <button type="button" className="update-banner__button" onClick={() => void installUpdate()}>
            Instalar y reiniciar →
          </button>
        </>
      )}
    </div>
  );
}
