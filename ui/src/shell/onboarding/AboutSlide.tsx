import { Activity, Bell, Shield, Zap } from "lucide-react";
import { motion } from "../../core/motion";
import { accentOf } from "../../core/providers";
import { WINDOW_SHELL_FRAMEWORK } from "./frameworks";

const FEATURES = [
  { icon: Activity, title: "Monitoreo en tiempo real", line: "Auto-refresh cada 60 segundos" },
  { icon: Shield, title: "Tokens 100% seguros", line: "Guardados en el keychain del OS" },
  { icon: Bell, title: "Alertas nativas", line: "Notificaciones del sistema operativo" },
  { icon: Zap, title: "Liviano y rápido", line: "~8MB, ~40MB RAM en idle (vs ~150MB de Electron)" },
];

const CARD_DOTS = (["vercel", "render", "resend", "koyeb"] as const).map(accentOf);

function MiniatureWindow() {
  return (
    <motion.div
      className="miniature"
      initial={{ x: 60, opacity: 0 }}
      animate={{ x: 0, opacity: 1 }}
      transition={{ duration: 0.4, delay: 0.2, ease: "easeOut" }}
    >
      <div className="miniature__titlebar">
        {["var(--window-close)", "var(--window-minimise)", "var(--window-zoom)"].map((color) => (
          <span key={color} className="miniature__light" style={{ background: color }} />
        ))}
        <span className="miniature__title">Torvane</span>
      </div>
      <div className="miniature__body">
        <div className="miniature__rail">
          {[0, 1, 2, 3, 4].map((i) => (
            <span key={i} className="miniature__rail-bar" />
          ))}
        </div>
        <div className="miniature__grid">
          {CARD_DOTS.map((color) => (
            <div key={color} className="miniature__card">
              <span className="miniature__card-dot" style={{ background: color }} />
              <span className="miniature__card-line" />
              <span className="miniature__card-line miniature__card-line--short" />
            </div>
          ))}
        </div>
      </div>
    </motion.div>
  );
}

export function AboutSlide() {
  return (
    <div className="slide slide--split">
      <div className="slide__column">
        <p className="slide__kicker">¿Qué es Torvane?</p>
        <h1 className="slide__heading">
          Todos tus servicios,
          <br />
          <span className="slide__heading-accent">un solo lugar.</span>
        </h1>
        <p className="slide__paragraph">
          Torvane es una aplicación desktop liviana construida con {WINDOW_SHELL_FRAMEWORK} que consolida el estado
          de todos tus servicios de despliegue en una sola ventana. Sin pestañas, sin contexto perdido, sin
          distracciones.
        </p>
        <ul className="features">
          {FEATURES.map(({ icon: Icon, title, line }, i) => (
            <motion.li
              key={title}
              className="features__row"
              initial={{ x: -20, opacity: 0 }}
              animate={{ x: 0, opacity: 1 }}
              transition={{ delay: 0.3 + 0.08 * i }}
            >
              <span className="features__icon">
                <Icon size={15} />
              </span>
              <span>
                <span className="features__title">{title}</span>
                <span className="features__line">{line}</span>
              </span>
            </motion.li>
          ))}
        </ul>
      </div>
      <MiniatureWindow />
    </div>
  );
}
