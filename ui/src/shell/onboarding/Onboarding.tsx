import { AnimatePresence, motion, useMotionTransition } from "../../core/motion";
import { useRef, useState, type ReactNode } from "react";
import { useAppStore } from "../../core/appStore";
import { storeOnboardingFlag } from "../onboardingFlag";
import { localSignIn } from "../rootGate";
import { AboutSlide } from "./AboutSlide";
import { IntegrationsSlide } from "./IntegrationsSlide";
import { LocalModeSlide } from "./LocalModeSlide";
import { StepsSlide } from "./StepsSlide";
import { WelcomeSlide } from "./WelcomeSlide";
import { back, chromeOf, LAST_SLIDE, moveTo, next, SLIDE_COUNT, type SlidePosition } from "./slideNavigation";

const SLIDE_SHIFT = 60;
const SLIDE_TRANSITION = { duration: 0.25, ease: "easeOut" } as const;
const slideMotion = {
  enter: (direction: number) => ({ x: direction * SLIDE_SHIFT, opacity: 0 }),
  center: { x: 0, opacity: 1 },
  leave: (direction: number) => ({ x: -direction * SLIDE_SHIFT, opacity: 0 }),
};

export function Onboarding({ initialSlide = 0 }: { initialSlide?: number }) {
  const [position, setPosition] = useState<SlidePosition>({ slide: initialSlide, direction: 1 });
  const slideTransition = useMotionTransition(SLIDE_TRANSITION);
  const [starting, setStarting] = useState(false);
  // A ref as well as state: two clicks in one frame both see the state before it re-renders.
  const startingRef = useRef(false);
  const { setUser, setHasSeenOnboarding } = useAppStore.getState();

  const skip = () => {
    setHasSeenOnboarding(true);
    storeOnboardingFlag();
    setPosition((p) => moveTo(p, LAST_SLIDE));
  };

  const enterLocalMode = async () => {
    if (startingRef.current) return;
    startingRef.current = true;
    setStarting(true);
    const profile = await localSignIn();
    setUser(profile);
    setHasSeenOnboarding(true);
    storeOnboardingFlag();
  };

  const slides: ReactNode[] = [
    <WelcomeSlide onNext={() => setPosition(next)} />,
    <AboutSlide />,
    <IntegrationsSlide />,
    <StepsSlide />,
    <LocalModeSlide starting={starting} onEnter={() => void enterLocalMode()} />,
  ];
  const chrome = chromeOf(position.slide);

  return (
    <div className="onboarding" data-slide={position.slide}>
      <header className="onboarding__top">
        <div className="onboarding__brand">
          <span className="onboarding__brand-mark mono">&lt;/&gt;</span>
          Torvane
        </div>
        {chrome.skip && (
          <button type="button" className="onboarding__skip" onClick={skip}>
            Saltar
          </button>
        )}
      </header>
      <div className="onboarding__stage">
        <AnimatePresence mode="wait" custom={position.direction} initial={false}>
          <motion.div
            key={position.slide}
            className="onboarding__slide"
            custom={position.direction}
            variants={slideMotion}
            initial="enter"
            animate="center"
            exit="leave"
            transition={slideTransition}
          >
            {slides[position.slide]}
          </motion.div>
        </AnimatePresence>
      </div>
      <footer className="onboarding__bottom">
        {chrome.arrows && (
          <button type="button" className="onboarding__arrow" aria-label="Anterior" onClick={() => setPosition(back)}>
            ←
          </button>
        )}
        <div className="onboarding__dots">
          {Array.from({ length: SLIDE_COUNT }, (_, i) => (
            <button
              key={i}
              type="button"
              aria-label={`Diapositiva ${i + 1}`}
              className={`onboarding__dot${i === position.slide ? " onboarding__dot--current" : ""}`}
              onClick={() => setPosition((p) => moveTo(p, i))}
            />
          ))}
        </div>
        {chrome.arrows && (
          <button type="button" className="onboarding__arrow" aria-label="Siguiente" onClick={() => setPosition(next)}>
            →
          </button>
        )}
      </footer>
    </div>
  );
}
