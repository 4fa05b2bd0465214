import { failureOf, ProviderError } from "../../providers/failure";
import { failureReason, type PanelProvider } from "../../providers/failureText";

/**
 * What a refused write shows in its dialog: where the provider answered with a refusal of its
 * own (a status that is not about the token or a limit), its own words as the client kept them;
 * otherwise the reason every view gives for that failure (a limit with its reset time, the token
 * hint, the network's text).
 */
export function refusalOf(provider: PanelProvider, error: unknown, now = Date.now()): string {
  const failure = failureOf(error);
  if (failure.kind === "status" && error instanceof ProviderError) return error.message;
  return failureReason(provider, failure, now);
}
