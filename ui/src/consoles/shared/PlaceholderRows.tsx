/** Shimmering stand-ins for rows, cards or log lines while their data loads. */
export function PlaceholderRows({ count, kind = "row" }: { count: number; kind?: "row" | "card" | "line" }) {
  return (
    <div className={`placeholders placeholders--${kind}`} aria-busy="true" aria-label="Loading">
      {Array.from({ length: count }, (_, index) => (
        <span key={index} className={`placeholder placeholder--${kind}`} />
      ))}
    </div>
  );
}
