import type { HttpResponse, RequestOptions } from "../rateLimitedFetch";
import { fakeResponse } from "./fakeResponse";

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string | undefined;
  signal: AbortSignal | undefined;
}

/**
 * Stands in for the rate-limited fetch in client tests: records every request and answers with
 * the response set by `answer` (200 with an empty object by default).
 */
export function createRecorder() {
  const requests: RecordedRequest[] = [];
  let next: (request: RecordedRequest) => HttpResponse = () => fakeResponse(200, {});
  return {
    requests,
    fetch: async (url: string, options: RequestOptions = {}): Promise<HttpResponse> => {
      const request = { url, method: options.method ?? "GET", headers: options.headers ?? {}, body: options.body, signal: options.signal };
      requests.push(request);
      return next(request);
    },
    answer(status: number, body: unknown = "", headers: Record<string, string> = {}) {
      next = () => fakeResponse(status, body, headers);
    },
    answerWith(response: HttpResponse) {
      next = () => response;
    },
    /** Answers each request by what it asks for. */
    route(answer: (request: RecordedRequest) => HttpResponse) {
      next = answer;
    },
    reset() {
      requests.length = 0;
      next = () => fakeResponse(200, {});
    },
    get last(): RecordedRequest {
      return requests[requests.length - 1];
    },
  };
}

export const recorder = createRecorder();
