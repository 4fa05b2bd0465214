import Swal from "sweetalert2";

/** jsdom has no media queries; the dialog kit asks about reduced motion. */
export function stubMediaQueries(): void {
  window.matchMedia ??= ((query: string) =>
    ({ matches: false, media: query, addEventListener() {}, removeEventListener() {} }) as unknown as MediaQueryList);
}

/** Closes each toast as it comes up and collects the titles; the queue ends empty. */
export async function closeToastsInTurn(): Promise<string[]> {
  const titles: string[] = [];
  for (;;) {
    // The next toast comes up once the previous one's closing has settled.
    await new Promise((done) => setTimeout(done, 10));
    if (!Swal.getPopup()) return titles;
    titles.push(Swal.getTitle()?.textContent ?? "");
    Swal.close();
  }
}

