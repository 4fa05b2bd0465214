import { motion } from "motion/react";
import { barPercents, vercelBarColor, vercelBarsText } from "./cards";

/** Deployments of each day, today last; read aloud as the figures themselves. */
export function VercelBars({ perDay, accent }: { perDay: readonly number[]; accent: string }) {
  return (
    <div className="vercel-bars" role="img" aria-label={vercelBarsText(perDay)}>
      {barPercents(perDay).map((height, i) => (
        <motion.span
          key={i}
          className="vercel-bars__bar"
          style={{ background: vercelBarColor(accent, i, perDay.length) }}
          initial={{ height: 0 }}
          animate={{ height: `${Math.max(6, height)}%` }}
          transition={{ duration: 0.5, delay: i * 0.04 }}
        />
      ))}
    </div>
  );
}

export function FillBar({ percent, color, label }: { percent: number; color: string; label: string }) {
  return (
    <div className="fill-bar" role="img" aria-label={label}>
      <span className="fill-bar__fill" style={{ width: `${percent}%`, background: color }} />
    </div>
  );
}
