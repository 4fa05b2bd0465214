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
  loading: boolean;
  placeholders: number;
  /** What stands in for the rows when there are none. */
  empty: ReactNode;
  rows: readonly ReactNode[];
  /**
   * Each row's place in the whole list before filtering, ascending (default: its place among
   * `rows`). A long table draws its rows in groups by place, so a filter that hides some rows
   * leaves the others in their group and they are kept as they are instead of drawn anew.
   */
  places?: readonly number[];
  /** Under the rows: a footer or a note that the provider holds more. */
  children?: ReactNode;
}

/** A tab's list card: title with counts, column heads, then placeholders, the empty note or the rows. */
export function ConsoleTable({ title, shown, total, aside, columns, colsClass, className, loading, placeholders, empty, rows, places, children }: ConsoleTableProps) {
  return (
    <section className={className ? `console-card ${className}` : "console-card"}>
      <h2 className="console-card__head">
        <span lang="en">{title}</span>{" "}
        <span className="console-card__count">
          {shown} / {total}
        </span>
        {aside && <span className="console-card__aside">{aside}</span>}
      </h2>
      <div className={`console-table__head ${colsClass}`} lang="en">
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
      {loading ? <PlaceholderRows count={placeholders} /> : rows.length === 0 ? empty : <TableRows rows={rows} places={places} total={total} />}
      {children}
    </section>
  );
}

/**
 * Rows in a group. In a table of more than LONG_TABLE rows, a group out of sight skips layout and
 * paint (see `.console-table__group`); its text cannot be read (innerText, selection) until it
 * is drawn. A shorter table is drawn in a few milliseconds anyway and stays plain.
 */
const ROW_GROUP = 25;
const LONG_TABLE = 200;
/** What a row of one line measures, for a group not drawn yet. */
const ROW_HEIGHT_PX = 51;

/**
 * The rows' indexes in runs that share a group (a block of ROW_GROUP places), in their order.
 * Places ascend, as a filter keeps the list's order.
 */
function rowGroups(places: readonly number[]): { group: number; rows: number[] }[] {
  const groups: { group: number; rows: number[] }[] = [];
  places.forEach((place, index) => {
    const group = Math.floor(place / ROW_GROUP);
    const last = groups.at(-1);
    if (last?.group === group) last.rows.push(index);
    else groups.push({ group, rows: [index] });
  });
  return groups;
}

function TableRows({ rows, places = rows.map((_, index) => index), total }: { rows: readonly ReactNode[]; places?: readonly number[]; total: number }) {
  if (total <= LONG_TABLE) return rows;
  return rowGroups(places).map(({ group, rows: members }) => (
    <div key={group} className="console-table__group" style={{ containIntrinsicSize: `auto ${members.length * ROW_HEIGHT_PX}px` }}>
      {members.map((index) => rows[index])}
    </div>
  ));
}

/** The note of an empty list, under an optional faded icon. */
export function EmptyNote({ icon, children }: { icon?: ReactNode; children: ReactNode }) {
  return (
    <div className="console-empty" lang="en">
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
