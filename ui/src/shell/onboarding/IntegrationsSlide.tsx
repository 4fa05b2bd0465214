import { motion } from "../../core/motion";
import type { CSSProperties } from "react";
import { ProviderLogo } from "../../core/ProviderLogo";
import { accentOf, PROVIDER_BY_ID } from "../../core/providers";

const CARDS = [
  {
    provider: "vercel",
    type: "Frontend / SSR",
    description: "Deployments recientes, estado de builds, URLs de preview y tiempo de construcción.",
  },
  {
    provider: "render",
    type: "Backend / APIs",
    description: "Estado de servicios, horas del free tier (750h/mes), historial de deploys y alertas de suspensión.",
  },
  {
    provider: "resend",
    type: "Email",
    description: "Emails enviados, bounce rate, cuota diaria (100/día) y cuota mensual (3000/mes).",
  },
  {
    provider: "koyeb",
    type: "Serverless / Containers",
    description: "Apps, instancias por región, estado de salud y últimos deployments.",
  },
] as const;

export function IntegrationsSlide() {
  return (
    <div className="slide slide--centered">
      <p className="slide__kicker">Integraciones</p>
      <h1 className="slide__heading">Conecta los servicios que ya usas</h1>
      <p className="slide__paragraph slide__paragraph--centered">
        Torvane se conecta con las APIs gratuitas de cada plataforma. No necesitas instalar agentes ni cambiar tu
        infraestructura.
      </p>
      <div className="integrations">
        {CARDS.map(({ provider, type, description }, i) => (
          <motion.div
            key={provider}
            className="integrations__card"
            data-provider={provider}
            style={{ "--card-color": accentOf(provider) } as CSSProperties}
            initial={{ y: 12, opacity: 0 }}
            animate={{ y: 0, opacity: 1 }}
            transition={{ delay: 0.08 * i }}
          >
            <span className="integrations__badge">API gratuita</span>
            <span className="integrations__logo">
              <ProviderLogo provider={provider} size={36} />
            </span>
            <div className="integrations__name">{PROVIDER_BY_ID[provider].label}</div>
            <div className="integrations__type">{type.toUpperCase()}</div>
            <p className="integrations__description">{description}</p>
          </motion.div>
        ))}
      </div>
    </div>
  );
}
