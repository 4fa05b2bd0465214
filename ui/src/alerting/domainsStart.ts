import type { QueryClient } from "@tanstack/react-query";
import { probe } from "../bridge/proxyFetch";
import { useAppStore } from "../core/appStore";
import { notify } from "../core/notices";
import { taggedTokenOf } from "../providers/queries/shared";
import { PROVIDER_TABLE } from "../providers/table";
import { createDomainWatch, type CertificateWarnings, type DomainSource } from "./domainWatch";

/** What the start hands over: the cache the lists are read through, the shared certificate warnings. */
let wiring: { client: QueryClient; warnings: CertificateWarnings } | null = null;

/** Every provider that serves the user's domains, read with the token of the moment. */
function domainSources(): DomainSource[] {
  if (!wiring) return [];
  const { client } = wiring;
  const state = useAppStore.getState();
  return PROVIDER_TABLE.flatMap(({ id, domains }) => {
    if (!domains) return [];
    const tagged = taggedTokenOf(id, state);
    return [{ provider: id, read: tagged.token === "" ? null : () => domains(tagged, client) }];
  });
}

/** The document's one domain watch: the alerts view reads its store and asks it to check now. */
export const domainWatch = createDomainWatch({
  sources: domainSources,
  probe,
  warnings: (key, tls) => wiring?.warnings(key, tls) ?? null,
  notify,
});

/** Starts the watch once `ready` (the tokens read): a first pass before would find no list. */
export function startDomainWatch(client: QueryClient, ready: Promise<unknown>, warnings: CertificateWarnings): void {
  wiring = { client, warnings };
  void ready.then(() => domainWatch.start());
}
