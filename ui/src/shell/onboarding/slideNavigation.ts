export const SLIDE_COUNT = 5;
export const LAST_SLIDE = SLIDE_COUNT - 1;

export interface SlidePosition {
  slide: number;
  /** +1 after a move forward, -1 after a move back; picks the side a slide enters from. */
  direction: 1 | -1;
}

export function moveTo(position: SlidePosition, slide: number): SlidePosition {
  return { slide, direction: slide > position.slide ? 1 : -1 };
}

export function next(position: SlidePosition): SlidePosition {
  return position.slide < LAST_SLIDE ? moveTo(position, position.slide + 1) : position;
}

export function back(position: SlidePosition): SlidePosition {
  return position.slide > 0 ? moveTo(position, position.slide - 1) : position;
}

/** "Saltar" and the arrows belong to the slides in between; the first and last have their own buttons. */
export function chromeOf(slide: number): { skip: boolean; arrows: boolean } {
  return { skip: slide < LAST_SLIDE, arrows: slide > 0 && slide < LAST_SLIDE };
}
