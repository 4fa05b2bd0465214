import { motion } from "../../core/motion";
import { UI_FRAMEWORK, WINDOW_SHELL_FRAMEWORK } from "./frameworks";

const RINGS = [200, 320, 440];

function Emblem() {
  return (
    <motion.div
      className="welcome__emblem"
      initial={{ scale: 0.8, opacity: 0 }}
      animate={{ scale: 1, opacity: 1 }}
      transition={{ duration: 0.4, delay: 0.1 }}
    >
      {["var(--ok)", "var(--ok)", "var(--accent)"].map((color, i) => (
        <div key={i} className="welcome__emblem-row">
          <span className="welcome__emblem-dot" style={{ background: color }} />
          <span className="welcome__emblem-bar" />
        </div>
      ))}
      <div className="welcome__emblem-footer">
        {["var(--ok)", "var(--warn)", "var(--signal-red)"].map((color) => (
          <span key={color} className="welcome__emblem-dot" style={{ background: color }} />
        ))}
      </div>
    </motion.div>
  );
}

export function WelcomeSlide({ onNext }: { onNext: () => void }) {
  return (
    <div className="slide slide--centered welcome">
      {RINGS.map((size, i) => (
        <div key={size} className="welcome__ring" style={{ width: size, height: size, animationDelay: `${i * 0.5}s` }} />
      ))}
      <Emblem />
      <p className="welcome__kicker">Bienvenido a</p>
      <h1 className="welcome__title">Torvane</h1>
      <p className="welcome__tagline">Tu centro de control para todos tus servicios de despliegue</p>
      <div className="welcome__version mono">
        v{__TORVANE_VERSION__} · {WINDOW_SHELL_FRAMEWORK} + {UI_FRAMEWORK}
      </div>
      <button type="button" className="button button--primary welcome__start" onClick={onNext}>
        Comenzar →
      </button>
    </div>
  );
}
