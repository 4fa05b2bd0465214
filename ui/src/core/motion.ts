// The document's one door to the motion library: views import motion and AnimatePresence from
// here, never from the library (the room rules check it). What passes through it is marked when
// it animates in on its first draw, so the stored snapshot of the shell (a copy of the page shown
// at the next start) can leave it out without any view remembering to say so: drawn in the
// snapshot, such an element would vanish at the live frame and enter again.
import {
  AnimatePresence as LibraryPresence,
  motion as libraryMotion,
  useReducedMotion,
  type AnimatePresenceProps,
  type Transition,
} from "motion/react";
import { createContext, createElement, useContext, type ComponentType, type ReactNode } from "react";
import { ENTERS_ATTRIBUTE } from "./entersMark";

export { MotionConfig } from "motion/react";

const INSTANT: Transition = { duration: 0 };

/** The given transition, or an instant one for users whose system asks for reduced motion. */
export function useMotionTransition(transition: Transition): Transition {
  return useReducedMotion() ? INSTANT : transition;
}

// Under an AnimatePresence whose `initial` is false nothing animates on the first draw: at a
// start every such presence draws for the first time, so what is drawn inside it does not enter,
// whenever it was drawn since. A presence inside it enters its children again.
const StillAtStart = createContext(false);

export function AnimatePresence(props: AnimatePresenceProps & { children?: ReactNode }) {
  return createElement(StillAtStart.Provider, { value: props.initial === false }, createElement(LibraryPresence, props));
}

/** Whether an element with these props animates in when it is first drawn at a start. */
function entersAtStart(initial: unknown, insideStillPresence: boolean): boolean {
  return !insideStillPresence && initial !== undefined && initial !== false;
}

type AnyProps = { initial?: unknown } & Record<string, unknown>;

function marking(Component: ComponentType<AnyProps>, name: string): ComponentType<AnyProps> {
  function Marked(props: AnyProps) {
    const enters = entersAtStart(props.initial, useContext(StillAtStart));
    return createElement(Component, enters ? { ...props, [ENTERS_ATTRIBUTE]: "" } : props);
  }
  Marked.displayName = `motion.${name}`;
  return Marked;
}

const markedByTag = new Map<string, ComponentType<AnyProps>>();

/** The library's `motion` (motion.div, motion.button, …), each component marking what enters. */
export const motion: typeof libraryMotion = new Proxy(libraryMotion, {
  get(target, key, receiver) {
    const value: unknown = Reflect.get(target, key, receiver);
    // motion.create stays the library's: it makes components of components, which no view does.
    if (typeof key !== "string" || key === "create") return value;
    let marked = markedByTag.get(key);
    if (marked === undefined) {
      marked = marking(value as ComponentType<AnyProps>, key);
      markedByTag.set(key, marked);
    }
    return marked;
  },
});
