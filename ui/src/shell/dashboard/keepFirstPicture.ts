import { useEffect, useRef } from "react";
import { useAppStore } from "../../core/appStore";
import { storePicture, takePicture } from "../firstPicture";

/** How long the dashboard stays as it is before its picture is kept: its motion has ended by then. */
const PICTURE_SETTLE_MS = 1500;

/**
 * Keeps the next start's first picture: the shell as the dashboard draws it, once it has drawn
 * what it has (no card still loading) and has not changed for a moment. Polls that bring the same
 * data do not redraw the view, so an idle dashboard takes no picture; an unchanged one is not
 * written again.
 */
export function useKeepFirstPicture(drawn: boolean): void {
  const kept = useRef("");
  useEffect(() => {
    if (!drawn) return;
    const timer = setTimeout(() => {
      // The view may be on its way out, fading, when the time comes.
      if (useAppStore.getState().activeView !== "dashboard") return;
      const picture = takePicture(document);
      if (picture === null || picture.markup === kept.current) return;
      kept.current = picture.markup;
      storePicture(window.localStorage, picture);
    }, PICTURE_SETTLE_MS);
    return () => clearTimeout(timer);
  });
}
