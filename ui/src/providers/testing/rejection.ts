import { expect } from "vitest";
import { ProviderError, type Failure } from "../failure";

/**
 * What a client call's rejection tells: its failure (what code reads) and its message (what people
 * read). A call that resolves, or rejects with anything but a provider error, fails the test.
 */
export async function rejection(call: Promise<unknown>): Promise<{ failure: Failure; message: string }> {
  const error: unknown = await call.then(
    () => new Error("the call succeeded"),
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(ProviderError);
  const { failure, message } = error as ProviderError;
  return { failure, message };
}
