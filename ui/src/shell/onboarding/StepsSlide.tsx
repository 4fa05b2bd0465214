import { Bell, Key, ShieldCheck, Zap } from "lucide-react";
import { motion } from "../../core/motion";
import { Fragment } from "react";

const STEPS = [
  {
    icon: Key,
    title: "Configura tus tokens",
    line: "Ingresa los API tokens de cada servicio. Se guardan en el keychain del OS.",
  },
  {
    icon: Zap,
    title: "Conecta las APIs",
    line: "Torvane consulta las APIs gratuitas de Vercel, Render, Resend y Koyeb.",
  },
  { icon: Bell, title: "Monitorea en tiempo real", line: "Recibe alertas nativas cuando algo cambia de estado." },
];

export function StepsSlide() {
  return (
    <div className="slide slide--centered">
      <p className="slide__kicker">¿Cómo funciona?</p>
      <h1 className="slide__heading">Listo en 3 pasos</h1>
      <div className="steps">
        {STEPS.map(({ icon: Icon, title, line }, i) => (
          <Fragment key={title}>
            {i > 0 && <span className="steps__joint" aria-hidden="true" />}
            <motion.div
              className="steps__step"
              initial={{ y: 12, opacity: 0 }}
              animate={{ y: 0, opacity: 1 }}
              transition={{ delay: 0.15 * i }}
            >
              <span className="steps__number mono">{i + 1}</span>
              <Icon className="steps__icon" size={20} />
              <div className="steps__title">{title}</div>
              <p className="steps__line">{line}</p>
            </motion.div>
          </Fragment>
        ))}
      </div>
      <div className="steps__note">
        <ShieldCheck size={16} />
        <span>
          Tus tokens API nunca salen de tu máquina. Torvane los almacena en el keychain de tu escritorio a través del
          Secret Service.
        </span>
      </div>
    </div>
  );
}
