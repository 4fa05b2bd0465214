// What the control endpoint can make a provider answer instead of its normal data.
export const SCENARIOS = ["ok", "unauthorized", "rate-limited", "rate-limited-retry-after", "server-error", "slow", "malformed", "empty"];

/**
 * Validates a scenario request from the control endpoint. `times` limits it to the next n API
 * requests, after which the provider answers normally again.
 */
export function parseScenario(body) {
  const name = body?.scenario;
  if (!SCENARIOS.includes(name)) return { error: `scenario must be one of ${SCENARIOS.join(", ")}` };
  const times = body.times === undefined ? Infinity : Number(body.times);
  if (!(times >= 1)) return { error: "times must be a positive number" };
  return {
    scenario: {
      name,
      remaining: times,
      retryAfter: String(body.retryAfter ?? 1),
      delayMs: Math.max(0, Number(body.delayMs ?? 3000)),
    },
  };
}

export const NORMAL = Object.freeze({ name: "ok", remaining: Infinity, retryAfter: "1", delayMs: 0 });

/** The scenario for one API request, and the one to keep for the next. */
export function takeScenario(current) {
  if (current.name === "ok") return { now: current, next: current };
  const remaining = current.remaining - 1;
  return { now: current, next: remaining > 0 ? { ...current, remaining } : NORMAL };
}

/**
 * An answer that replaces the provider's own, or null when the request goes on to the routes.
 * `authStatus` is how the provider refuses a token (401 unless it says otherwise); a provider that
 * signals its limits its own way answers them with `limitAnswer(retryAfter)` (`retryAfter` absent
 * when the scenario gives none).
 */
export function scenarioAnswer(scenario, errorBody, { authStatus = 401, limitAnswer } = {}) {
  const asJson = (status, headers = {}) => ({ status, body: JSON.stringify(errorBody(status)), headers: { "content-type": "application/json", ...headers } });
  switch (scenario.name) {
    case "unauthorized":
      return asJson(authStatus);
    case "rate-limited":
      return limitAnswer ? limitAnswer() : asJson(429);
    case "rate-limited-retry-after":
      return limitAnswer ? limitAnswer(scenario.retryAfter) : asJson(429, { "retry-after": scenario.retryAfter });
    case "server-error":
      return asJson(500);
    case "malformed":
      return { status: 200, body: '{"data": [ {"id": "broken"', headers: { "content-type": "application/json" } };
    default:
      return null;
  }
}
