import { Cloud, Layers, Send, Triangle } from "lucide-react";
import { motion } from "motion/react";
import type { CSSProperties } from "react";

const CARDS = [
  {
    name: "Vercel",
    type: "Frontend / SSR",
    color: "#e2e8f0",
    icon: Triangle,
    description: "Deployments recientes, estado de builds, URLs de preview y tiempo de construcción.",
  },
  {
    name: "Render",
    type: "Backend / APIs",
    color: "#46e3b7",
    icon: Layers,
    description: "Estado de servicios, horas del free tier (750h/mes), historial de deploys y alertas de suspensión.",
  },
  {
    name: "Resend",
    type: "Email",
    color: "#bdc2ff",
    icon: Send,
    description: "Emails enviados, bounce rate, cuota diaria (100/día) y cuota mensual (3000/mes).",
  },
  {
    name: "Koyeb",
    type: "Serverless / Containers",
    color: "#13c683",
    icon: Cloud,
    description: "Apps, instancias por región, estado de salud y últimos deployments.",
  },
];

export function IntegrationsSlide() {
  return (
    <div className="slide slide--centered">
      <p className="slide__kicker">Integraciones</p>
      <h2 className="slide__heading">Conecta los servicios que ya usas</h2>
      <p className="slide__paragraph slide__paragraph--centered">
        Torvane se conecta con las APIs gratuitas de cada plataforma. No necesitas instalar agentes ni cambiar tu
        infraestructura.
      </p>
      <div className="integrations">
        {CARDS.map(({ name, type, color, icon: Icon, description }, i) => (
          <motion.div
            key={name}
            className="integrations__card"
            style={{ "--card-color": color } as CSSProperties}
            initial={{ y: 12, opacity: 0 }}
            animate={{ y: 0, opacity: 1 }}
            transition={{ delay: 0.08 * i }}
          >
            <span className="integrations__badge">API gratuita</span>
            <span className="integrations__logo">
              <Icon size={18} color={color} />
            </span>
            <div className="integrations__name">{name}</div>
            <div className="integrations__type">{type.toUpperCase()}</div>
            <p className="integrations__description">{description}</p>
          </motion.div>
        ))}
      </div>
    </div>
  );
}
