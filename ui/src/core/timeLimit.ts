/**
 * Runs `start` with an abort signal and settles within `ms`: once the time is up the call is
 * aborted and the promise rejects, even when a layer below never settles. The limit is armed
 * before the call starts, so waits the call makes first (a back-off) count against it.
 */
export async function withTimeLimit<T>(start: (signal: AbortSignal) => Promise<T>, ms: number): Promise<T> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new Error("time limit reached"));
    }, ms);
  });
  try {
    return await Promise.race([start(controller.signal), expired]);
  } finally {
    clearTimeout(timer);
  }
}
