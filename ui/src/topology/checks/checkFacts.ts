import { create } from "zustand";
import type { CheckResult, Verdict } from "./verdict";

/**
 * What the last check of each node found beyond its health and latency (its certificate, its
 * content verdict, why it is down), by `workflowId:nodeId`. Held for the session only: the next
 * pass tells it again, and the workflows' stored shape stays as it was.
 */
export interface CheckFacts {
  result: CheckResult;
  verdict: Verdict;
  checkedAt: string;
}

interface CheckFactsState {
  facts: Readonly<Record<string, CheckFacts>>;
  record(key: string, facts: CheckFacts): void;
}

export const useCheckFacts = create<CheckFactsState>()((set) => ({
  facts: {},
  record: (key, facts) => set((state) => ({ facts: { ...state.facts, [key]: facts } })),
}));

export const nodeKey = (workflowId: string, nodeId: string) => `${workflowId}:${nodeId}`;
