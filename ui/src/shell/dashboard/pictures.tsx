import { motion } from "motion/react";
import { vercelBarColor } from "./cards";

export function VercelBars({ heights, accent }: { heights: number[]; accent: string }) {
  return (
    <div className="vercel-bars" aria-hidden="true">
      {heights.map((height, i) => (
        <motion.span
          key={i}
          className="vercel-bars__bar"
          style={{ background: vercelBarColor(accent, i, heights.length) }}
          initial={{ height: 0 }}
          animate={{ height: `${Math.max(6, height)}%` }}
          transition={{ duration: 0.5, delay: i * 0.04 }}
        />
      ))}
    </div>
  );
}

export function FillBar({ percent, color }: { percent: number; color: string }) {
  return (
    <div className="fill-bar" aria-hidden="true">
      <span className="fill-bar__fill" style={{ width: `${percent}%`, background: color }} />
    </div>
  );
}
