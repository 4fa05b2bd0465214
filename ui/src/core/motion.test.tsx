import { cleanup, render } from "@testing-library/react";
import { MotionGlobalConfig, type TargetAndTransition } from "motion/react";
import type { ReactNode } from "react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { ENTERS_ATTRIBUTE } from "./entersMark";
import { AnimatePresence, motion } from "./motion";

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
afterEach(cleanup);

const FADE = { opacity: 0 };
const probe = (initial?: TargetAndTransition | false) => <motion.span data-testid="probe" initial={initial} animate={{ opacity: 1 }} />;

describe("the motion door", () => {
  it.each<[string, ReactNode, boolean]>([
    ["an element that fades in", probe(FADE), true],
    ["one whose initial is false", probe(false), false],
    ["one that only reacts to the pointer", <motion.span data-testid="probe" whileHover={{ x: 2 }} />, false],
    ["one under a presence that skips its first draw", <AnimatePresence initial={false}>{probe(FADE)}</AnimatePresence>, false],
    ["one deeper under such a presence", <AnimatePresence initial={false}><div>{probe(FADE)}</div></AnimatePresence>, false],
    ["one under a presence that animates its first draw", <AnimatePresence>{probe(FADE)}</AnimatePresence>, true],
    [
      "one under a presence of its own inside a still one",
      <AnimatePresence initial={false}><div><AnimatePresence>{probe(FADE)}</AnimatePresence></div></AnimatePresence>,
      true,
    ],
  ])("marks %s as entering only when it animates at a start", (_case, tree, enters) => {
    const { getByTestId } = render(<>{tree}</>);
    expect(getByTestId("probe").hasAttribute(ENTERS_ATTRIBUTE)).toBe(enters);
  });

  it("judges by the start, not by when the element came: one added later under a still presence does not enter", () => {
    const view = (shown: boolean) => <AnimatePresence initial={false}>{shown && probe(FADE)}</AnimatePresence>;
    const { rerender, getByTestId } = render(view(false));
    rerender(view(true));
    expect(getByTestId("probe").hasAttribute(ENTERS_ATTRIBUTE)).toBe(false);
  });

  it("hands out one component per tag, so a redraw does not mount the element afresh", () => {
    expect(motion.div).toBe(motion.div);
    const { rerender, getByTestId } = render(probe(FADE));
    const first = getByTestId("probe");
    rerender(probe(FADE));
    expect(getByTestId("probe")).toBe(first);
  });

  it("passes the ref through to the drawn element", () => {
    let seen: HTMLElement | null = null;
    render(<motion.div data-testid="probe" ref={(element: HTMLDivElement | null) => void (seen = element)} />);
    expect(seen).not.toBeNull();
    expect((seen as HTMLElement | null)?.dataset.testid).toBe("probe");
  });
});
