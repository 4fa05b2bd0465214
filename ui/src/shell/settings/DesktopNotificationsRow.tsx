import { BellRing } from "lucide-react";
import { useState } from "react";
import { ALERTS_TARGET } from "../../alerting/desktopNotify";
import { useDesktopSettings } from "../../alerting/desktopSettings";
import { errorText } from "../../bridge/invoke";
import { notify as notifyDesktop } from "../../bridge/notifications";
import { notify } from "../../core/notices";

const NOT_DELIVERED =
  "El escritorio no mostró la notificación: su servicio de notificaciones no está disponible o la rechazó. Comprueba que las notificaciones estén activadas en los ajustes del sistema.";

/** The opt-in to desktop notifications, with a button that sends one at once. */
export function DesktopNotificationsRow() {
  const enabled = useDesktopSettings((state) => state.enabled);
  const setEnabled = useDesktopSettings((state) => state.setEnabled);
  const [sending, setSending] = useState(false);

  const sendTest = async () => {
    setSending(true);
    try {
      await notifyDesktop({ title: "Torvane", body: "Las notificaciones del sistema funcionan.", target: ALERTS_TARGET });
    } catch (error) {
      // The desktop bus's own words name interfaces and services, not what the user can do.
      console.error("The desktop refused the test notification:", errorText(error));
      notify({ service: "external", severity: "error", title: "No se pudo enviar la notificación", body: NOT_DELIVERED, windowOnly: true });
    } finally {
      setSending(false);
    }
  };

  return (
    <section className="desktop-notifications">
      <BellRing size={18} />
      <span className="desktop-notifications__texts">
        <span id="desktop-notifications-label" className="desktop-notifications__label">
          Notificaciones del sistema
        </span>
        <span className="desktop-notifications__hint">
          Caídas, despliegues fallidos, servicios suspendidos y tokens a revisar, también con la ventana en segundo plano.
        </span>
      </span>
      <button type="button" className="desktop-notifications__test" disabled={sending} onClick={sendTest}>
        Enviar prueba
      </button>
      <button
        type="button"
        role="switch"
        aria-checked={enabled}
        aria-labelledby="desktop-notifications-label"
        className={`desktop-notifications__switch${enabled ? " desktop-notifications__switch--on" : ""}`}
        onClick={() => setEnabled(!enabled)}
      >
        <span className="desktop-notifications__knob" />
      </button>
    </section>
  );
}
