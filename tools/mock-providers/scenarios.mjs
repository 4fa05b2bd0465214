// What the control endpoint can make a provider answer instead of its normal data.
import { json } from "./http.mjs";

export const SCENARIOS = [
  "ok",
  "unauthorized",
  "rate-limited",
  "rate-limited-retry-after",
  "server-error",
  "slow",
  "malformed",
  "wrong-shape",
  "empty",
  "connection-close",
];

const wholeSeconds = (value) => Number.isInteger(value) && value >= 0;

/**
 * Validates a scenario request from the control endpoint. `times` limits it to the next n API
 * requests, after which the provider answers normally again; `retryAfter` (seconds) is how far
 * away a limit's reset lies, absent for the provider's own window.
 */
export function parseScenario(body) {
  const name = body?.scenario;
  if (!SCENARIOS.includes(name)) return { error: `scenario must be one of ${SCENARIOS.join(", ")}` };
  const times = body.times === undefined ? Infinity : Number(body.times);
  if (!(times >= 1)) return { error: "times must be a positive number" };
  const retryAfter = body.retryAfter === undefined ? undefined : Number(body.retryAfter);
  if (retryAfter !== undefined && !wholeSeconds(retryAfter)) return { error: "retryAfter must be a whole number of seconds" };
  const delayMs = Number(body.delayMs ?? 3000);
  if (!(delayMs >= 0)) return { error: "delayMs must be a number of milliseconds" };
  return { scenario: { name, remaining: times, retryAfter, delayMs } };
}

export const NORMAL = Object.freeze({ name: "ok", remaining: Infinity, retryAfter: undefined, delayMs: 0 });

/** The scenario for one API request, and the one to keep for the next. */
export function takeScenario(current) {
  if (current.name === "ok") return { now: current, next: current };
  const remaining = current.remaining - 1;
  return { now: current, next: remaining > 0 ? { ...current, remaining } : NORMAL };
}

/** A limit window when the scenario names none; a provider with an hourly budget says its own. */
const LIMIT_WINDOW = 60;

/**
 * What a limit answer is asked to say: the reset `resetIn` seconds from `now`, and for the
 * Retry-After variant the wait (1 s unless given). Each provider frames it its own way.
 */
function limitOf(scenario, provider, now) {
  if (scenario.name === "rate-limited") return { now, resetIn: scenario.retryAfter ?? provider.limitWindow ?? LIMIT_WINDOW, retryAfter: undefined };
  const retryAfter = scenario.retryAfter ?? 1;
  return { now, resetIn: retryAfter, retryAfter };
}

/** A 200 whose body stops inside the document: no JSON parser reads it. */
const MALFORMED = { status: 200, body: '{"data": [ {"id": "broken"', headers: { "content-type": "application/json" } };

/** A JSON 200 without any provider's list or wrapper field (not an array either). */
const WRONG_SHAPE = json({ status: "ok" });

/**
 * An answer that replaces the provider's own, or null when the request goes on to the routes.
 * `provider` gives its error body, how it refuses a token (401 unless `authStatus` says otherwise)
 * and its limit answer.
 */
export function scenarioAnswer(scenario, provider, now = Date.now()) {
  switch (scenario.name) {
    case "unauthorized": {
      const status = provider.authStatus ?? 401;
      return json(provider.errorBody(status), status);
    }
    case "rate-limited":
    case "rate-limited-retry-after":
      return provider.limitAnswer(limitOf(scenario, provider, now));
    case "server-error":
      return json(provider.errorBody(500), 500);
    case "malformed":
      return MALFORMED;
    case "wrong-shape":
      return WRONG_SHAPE;
    default:
      return null;
  }
}
