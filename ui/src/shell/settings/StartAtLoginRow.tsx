import { Power } from "lucide-react";
import { useEffect, useState } from "react";
import { errorText } from "../../bridge/invoke";
import { readAutostart, writeAutostart } from "../../bridge/session";

/** What the switch knows: the host's last word on the start at login, and why a change failed. */
interface AutostartView {
  /** null until the host answered, or when it could not tell. */
  enabled: boolean | null;
  busy: boolean;
  error: string | null;
}

/** The start at login, as the host keeps it; the switch always shows what is really set. */
export function StartAtLoginRow() {
  const [view, setView] = useState<AutostartView>({ enabled: null, busy: true, error: null });

  useEffect(() => {
    let current = true;
    readAutostart().then(
      (enabled) => current && setView({ enabled, busy: false, error: null }),
      (error) => current && setView({ enabled: null, busy: false, error: `No se pudo leer el inicio con la sesión: ${errorText(error)}` }),
    );
    return () => {
      current = false;
    };
  }, []);

  const toggle = async () => {
    if (view.enabled === null) return;
    const wanted = !view.enabled;
    setView({ ...view, busy: true, error: null });
    try {
      setView({ enabled: await writeAutostart(wanted), busy: false, error: null });
    } catch (error) {
      setView({ enabled: view.enabled, busy: false, error: `No se pudo cambiar el inicio con la sesión: ${errorText(error)}` });
    }
  };

  const on = view.enabled === true;
  return (
    <section className="desktop-notifications">
      <Power size={18} />
      <span className="desktop-notifications__texts">
        <span id="start-at-login-label" className="desktop-notifications__label">
          Iniciar al abrir la sesión
        </span>
        <span className="desktop-notifications__hint">
          Torvane arranca oculto en la bandeja y vigila tus servicios desde el inicio.
        </span>
        {view.error !== null && (
          <span className="desktop-notifications__hint" role="alert">
            {view.error}
          </span>
        )}
      </span>
      <button
        type="button"
        role="switch"
        aria-checked={on}
        aria-labelledby="start-at-login-label"
        disabled={view.busy || view.enabled === null}
        className={`desktop-notifications__switch${on ? " desktop-notifications__switch--on" : ""}`}
        onClick={toggle}
      >
        <span className="desktop-notifications__knob" />
      </button>
    </section>
  );
}
