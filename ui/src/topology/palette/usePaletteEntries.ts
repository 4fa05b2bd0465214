import { useMemo } from "react";
import { useAppStore } from "../../core/appStore";
import {
  useGithubRepos,
  useKoyebApps,
  useKoyebServices,
  useRenderServices,
  useResendAudiences,
  useResendDomains,
  useVercelProjects,
} from "../../providers/queries";
import { paletteEntries } from "./paletteEntries";

/** The palette's resources from the queries the consoles already poll; no request of its own. */
export function usePaletteEntries() {
  const tokens = useAppStore((state) => state.tokens);
  const vercelProjects = useVercelProjects().data?.projects;
  const renderServices = useRenderServices().data;
  const koyebApps = useKoyebApps().data;
  const koyebServices = useKoyebServices().data;
  const resendDomains = useResendDomains().data;
  const resendAudiences = useResendAudiences().data;
  const githubRepos = useGithubRepos().data;
  return useMemo(
    () =>
      paletteEntries(
        { vercelProjects, renderServices, koyebApps, koyebServices, resendDomains, resendAudiences, githubRepos },
        (provider) => tokens[provider] !== "",
      ),
    [tokens, vercelProjects, renderServices, koyebApps, koyebServices, resendDomains, resendAudiences, githubRepos],
  );
}
