import { relativeTimeEn } from "../../core/timeTexts";

/** The consoles' English age of a provider time; "—" when the provider left it out or it is unreadable. */
export const agoEn = (time: string | undefined | null): string => relativeTimeEn(time ?? "");
