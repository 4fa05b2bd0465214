import { Shield, ShieldCheck } from "lucide-react";

export function LocalModeSlide({ starting, onEnter }: { starting: boolean; onEnter: () => void }) {
  return (
    <div className="slide slide--centered local-mode">
      <p className="slide__kicker slide__kicker--green">Tu privacidad primero</p>
      <h1 className="slide__heading">Modo local</h1>
      <p className="slide__paragraph slide__paragraph--centered">
        Todo en tu PC, nada sale de aquí. Tus tokens y configuración se almacenan localmente sin depender de cuentas
        externas.
      </p>
      <button
        type="button"
        className={`local-mode__enter${starting ? " local-mode__enter--starting" : ""}`}
        disabled={starting}
        onClick={onEnter}
      >
        {starting ? (
          <>
            <span className="local-mode__spinner spin" aria-hidden="true" />
            Iniciando...
          </>
        ) : (
          <>
            <Shield size={16} />
            Entrar en modo local
          </>
        )}
      </button>
      <div className="local-mode__panel">
        <ShieldCheck size={18} className="local-mode__panel-icon" />
        <div>
          <div className="local-mode__panel-title">100% local, 0% nube</div>
          <p className="local-mode__panel-text">
            Todo queda en tu máquina. Sin cuentas, sin sincronización, sin servidores externos. Tus datos no salen de
            este equipo.
          </p>
        </div>
      </div>
      <p className="local-mode__terms">
        Al continuar, aceptas nuestros{" "}
        <a href="#" onClick={(event) => event.preventDefault()}>
          Términos de uso
        </a>{" "}
        y{" "}
        <a href="#" onClick={(event) => event.preventDefault()}>
          Política de privacidad
        </a>
      </p>
    </div>
  );
}
