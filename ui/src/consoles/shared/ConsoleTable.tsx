import type { ReactNode } from "react";
import { PlaceholderRows } from "./PlaceholderRows";

/** A column's head: its text, or its text and a class for a column laid out apart. */
export type ConsoleColumn = string | { label: string; className: string };

interface ConsoleTableProps {
  title: string;
  /** The rows after filtering and all the rows loaded: the head says "shown / total". */
  shown: number;
  total: number;
  /** The head's right end, for a picker or a button. */
  aside?: ReactNode;
  columns: readonly ConsoleColumn[];
  /** The class that lays out the columns, shared by the head and every row. */
  colsClass: string;
  /** More classes for the card. */
  className?: string;
  heading?: "h2" | "h3";
  loading: boolean;
  placeholders: number;
  /** What stands in for the rows when there are none. */
  empty: ReactNode;
  rows: readonly ReactNode[];
  /** Under the rows: a footer or a note that the provider holds more. */
  children?: ReactNode;
}

/** A tab's list card: title with counts, column heads, then placeholders, the empty note or the rows. */
export function ConsoleTable({ title, shown, total, aside, columns, colsClass, className, heading: Heading = "h2", loading, placeholders, empty, rows, children }: ConsoleTableProps) {
  return (
    <section className={className ? `console-card ${className}` : "console-card"}>
      <Heading className="console-card__head">
        {title}{" "}
        <span className="console-card__count">
          {shown} / {total}
        </span>
        {aside && <span className="console-card__aside">{aside}</span>}
      </Heading>
      <div className={`console-table__head ${colsClass}`}>
        {columns.map((column, index) =>
          typeof column === "string" ? (
            <span key={index}>{column}</span>
          ) : (
            <span key={index} className={column.className}>
              {column.label}
            </span>
          ),
        )}
      </div>
      {loading ? <PlaceholderRows count={placeholders} /> : rows.length === 0 ? empty : rows}
      {children}
    </section>
  );
}

/** The note of an empty list, under an optional faded icon. */
export function EmptyNote({ icon, children }: { icon?: ReactNode; children: ReactNode }) {
  return (
    <div className="console-empty">
      {icon}
      {children}
    </div>
  );
}

/** One chip of a tab's filter row; the pressed one is the filter in force. */
export function FilterChip({ pressed, onPress, className, children }: { pressed: boolean; onPress: () => void; className?: string; children: ReactNode }) {
  return (
    <button
      type="button"
      className={`console-chip${pressed ? " console-chip--active" : ""}${className ? ` ${className}` : ""}`}
      aria-pressed={pressed}
      onClick={onPress}
    >
      {children}
    </button>
  );
}
