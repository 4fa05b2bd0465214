/** Work begun ahead of the first draw: its end, and whether it has come yet when the draw starts. */
export interface Settling {
  done: Promise<void>;
  ended(): boolean;
}

/** Follows a promise that never rejects (its caller catches first). */
export function settling(promise: Promise<void>): Settling {
  let ended = false;
  const done = promise.finally(() => {
    ended = true;
  });
  return { done, ended: () => ended };
}
