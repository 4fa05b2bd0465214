import { msSeriesText } from "../../core/chartText";
import { sparklinePoints } from "./sparkline";

interface SparklineProps {
  /** What the line measures, in ms: the start of its text for a screen reader. */
  what: string;
  values: readonly number[];
  width?: number;
  height?: number;
  color?: string;
  lineWidth?: number;
}

export function Sparkline({ what, values, width = 60, height = 20, color = "var(--ok)", lineWidth = 1.5 }: SparklineProps) {
  const points = sparklinePoints(values, width, height);
  if (!points) return null;
  return (
    <svg className="sparkline" width={width} height={height} overflow="visible" role="img" aria-label={msSeriesText(what, values)}>
      <polyline points={points} fill="none" style={{ stroke: color }} strokeWidth={lineWidth} />
    </svg>
  );
}
