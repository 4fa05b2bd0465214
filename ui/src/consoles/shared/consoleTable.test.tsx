import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ConsoleTable } from "./ConsoleTable";

afterEach(cleanup);

const ITEMS = Array.from({ length: 240 }, (_, place) => `item-${place}`);

function Table({ places }: { places: number[] }) {
  return (
    <ConsoleTable
      title="Items"
      shown={places.length}
      total={ITEMS.length}
      columns={["Name"]}
      colsClass="cols"
      loading={false}
      placeholders={3}
      empty={<p>None</p>}
      rows={places.map((place) => (
        <div key={ITEMS[place]} className="console-table__row" data-item={ITEMS[place]}>
          {ITEMS[place]}
        </div>
      ))}
      places={places}
    />
  );
}

const shownItems = (container: HTMLElement) => [...container.querySelectorAll<HTMLElement>("[data-item]")].map((row) => row.dataset.item);

describe("the console table's row groups", () => {
  it("keeps a row's element when a filter hides rows before it, and the rows' order", () => {
    const all = ITEMS.map((_, place) => place);
    const { container, rerender } = render(<Table places={all} />);
    const row = container.querySelector('[data-item="item-139"]');

    const everyThird = all.filter((place) => place % 3 === 1);
    rerender(<Table places={everyThird} />);
    expect(shownItems(container)).toEqual(everyThird.map((place) => ITEMS[place]));
    expect(container.querySelector('[data-item="item-139"]')).toBe(row);

    rerender(<Table places={all} />);
    expect(shownItems(container)).toEqual(ITEMS);
    expect(container.querySelector('[data-item="item-139"]')).toBe(row);
  });
});
