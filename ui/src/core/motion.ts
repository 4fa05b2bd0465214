import { useReducedMotion, type Transition } from "motion/react";

const INSTANT: Transition = { duration: 0 };

/** The given transition, or an instant one for users whose system asks for reduced motion. */
export function useMotionTransition(transition: Transition): Transition {
  return useReducedMotion() ? INSTANT : transition;
}
