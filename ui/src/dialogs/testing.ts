import Swal from "sweetalert2";
import { toastsPending } from "./toast";

/** jsdom has no media queries; the dialog kit asks about reduced motion. */
export function stubMediaQueries(): void {
  window.matchMedia ??= ((query: string) =>
    ({ matches: false, media: query, addEventListener() {}, removeEventListener() {} }) as unknown as MediaQueryList);
}

/** Closes each toast as it comes up and collects the titles; the queue ends empty. */
export async function closeToastsInTurn(): Promise<string[]> {
  const titles: string[] = [];
  for (;;) {
    // The next toast is up once the kit has drawn it; a loaded machine may take a while, so wait
    // for the queue to say there is none rather than for a fixed time.
    await until(() => shownPopup() !== null || !toastsPending());
    const popup = shownPopup();
    if (!popup) return titles;
    titles.push(Swal.getTitle()?.textContent ?? "");
    Swal.close();
    await until(() => Swal.getPopup() !== popup || !toastsPending());
  }
}

/** The popup on screen, unless it is on its way out. */
function shownPopup(): HTMLElement | null {
  const popup = Swal.getPopup();
  return popup && !popup.classList.contains("swal2-hide") ? popup : null;
}

async function until(done: () => boolean, limitMs = 5000): Promise<void> {
  for (let waited = 0; !done() && waited < limitMs; waited += 5) await new Promise((wake) => setTimeout(wake, 5));
}
