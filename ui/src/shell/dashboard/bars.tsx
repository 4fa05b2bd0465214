import { motion } from "../../core/motion";
import { barPercents, dayBarColor } from "./cards";

/** Counts of each day, today last; read aloud as the figures themselves (`label`). */
export function DayBars({ perDay, accent, label }: { perDay: readonly number[]; accent: string; label: string }) {
  return (
    <div className="day-bars" role="img" aria-label={label}>
      {barPercents(perDay).map((height, i) => (
        <motion.span
          key={i}
          className="day-bars__bar"
          style={{ background: dayBarColor(accent, i, perDay.length) }}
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
