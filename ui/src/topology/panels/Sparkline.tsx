import { sparklinePoints } from "./sparkline";

interface SparklineProps {
  values: readonly number[];
  width?: number;
  height?: number;
  color?: string;
  lineWidth?: number;
}

export function Sparkline({ values, width = 60, height = 20, color = "#4ae176", lineWidth = 1.5 }: SparklineProps) {
  const points = sparklinePoints(values, width, height);
  if (!points) return null;
  return (
    <svg className="sparkline" width={width} height={height} overflow="visible" aria-hidden="true">
      <polyline points={points} fill="none" stroke={color} strokeWidth={lineWidth} />
    </svg>
  );
}
