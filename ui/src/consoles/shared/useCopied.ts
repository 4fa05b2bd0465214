import { useEffect, useRef, useState } from "react";
import { copyText } from "./clipboard";

/**
 * A copy button's state: `copy` puts the text on the clipboard and `copied` stays true for
 * `holdMs` afterwards, so the button can say so. A failed copy leaves it false.
 */
export function useCopied(holdMs = 2000) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = async (text: string) => {
    if (!(await copyText(text))) return;
    clearTimeout(timer.current);
    setCopied(true);
    timer.current = setTimeout(() => setCopied(false), holdMs);
  };
  return { copied, copy };
}
