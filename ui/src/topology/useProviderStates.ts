import { useQueries, useQuery } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { koyebQueries, renderQueries, useListItems, vercelQueries } from "../providers/queries";
import { useTaggedToken } from "../providers/queries/shared";
import type { ResourceType, Workflow } from "./model";
import { providerStates, takesProviderState, type Fetched, type ProviderData } from "./providerHealth";
import { useWorkflowStore } from "./store";
import type { WorkflowStore } from "./workflowStore";

const fetched = <T>(result: { data?: T; dataUpdatedAt: number }): Fetched<T> | undefined =>
  result.data === undefined ? undefined : { data: result.data, at: result.dataUpdatedAt };

/** The resources of one type that the workflow shows without an endpoint, each once. */
function idsOf(workflow: Workflow, type: ResourceType): string[] {
  const ids = workflow.nodes.filter((node) => node.resourceType === type && takesProviderState(node)).map((node) => node.resourceId);
  return [...new Set(ids)];
}

/** A definition that waits while the workflow has no node that needs it. */
const when = <T extends { enabled?: unknown }>(definition: T, needed: boolean): T => ({
  ...definition,
  enabled: definition.enabled === true && needed,
});

/**
 * Gives the open workflow's provider nodes without an endpoint the state their provider reports.
 * The lists are the entries the consoles and the palette poll already, asked for only while such
 * a node is on the canvas, plus one deploy list per Render service. A state is written to the
 * store whenever it, or the time it was reported, changes.
 */
export function useProviderStates(workflow: Workflow, store: WorkflowStore = useWorkflowStore): void {
  const vercel = useTaggedToken("vercel");
  const render = useTaggedToken("render");
  const koyeb = useTaggedToken("koyeb");
  const renderIds = idsOf(workflow, "render_service");
  const vercelDeployments = useQuery(when(vercelQueries.deployments(vercel), idsOf(workflow, "vercel_project").length > 0));
  const renderServices = useListItems(when(renderQueries.services(render), renderIds.length > 0));
  const renderDeploys = useQueries({ queries: renderIds.map((id) => renderQueries.deploys(render, id)) });
  const koyebServices = useListItems(when(koyebQueries.services(koyeb), idsOf(workflow, "koyeb_service").length > 0));
  const koyebApps = useListItems(when(koyebQueries.apps(koyeb), idsOf(workflow, "koyeb_app").length > 0));

  const data: ProviderData = {
    vercelDeployments: fetched(vercelDeployments),
    renderServices: fetched(renderServices),
    renderDeploys: new Map(
      renderIds.flatMap((id, i) => {
        const deploys = fetched(renderDeploys[i]);
        return deploys ? [[id, deploys] as const] : [];
      }),
    ),
    koyebServices: fetched(koyebServices),
    koyebApps: fetched(koyebApps),
  };
  const states = providerStates(workflow.nodes, data);
  const latest = useRef(states);
  latest.current = states;
  // Compared by value: every render builds new lists, and a write that changes nothing is no reason for another.
  const key = states.map((state) => `${state.nodeId} ${state.health} ${state.checkedAt}`).join("|");
  useEffect(() => {
    if (latest.current.length > 0) store.getState().applyProviderStates(workflow.id, latest.current);
  }, [key, workflow.id, store]);
}
