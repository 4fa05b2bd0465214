import { Rocket, Undo2 } from "lucide-react";
import { useVercelPromote, useVercelRollback } from "../../providers/queries";
import { canPromoteVercel, canRollBackVercel, type VercelDeployment } from "../../providers/vercel/client";
import { ConfirmAction } from "../shared/ConfirmAction";

/**
 * What production can be pointed at from a deployment's detail: a ready preview promoted, or an
 * earlier production deployment rolled back to. Read from the deployment as the list gives it,
 * which alone says whether production serves it now.
 */
export function ReleaseActions({ deployment: d }: { deployment: VercelDeployment }) {
  const promote = useVercelPromote();
  const rollback = useVercelRollback();
  const release = { projectId: d.projectId ?? "", deploymentId: d.uid };
  if (!d.projectId) return null;
  return (
    <>
      {canPromoteVercel(d) && (
        <ConfirmAction
          provider="vercel"
          label="Promote to production"
          icon={Rocket}
          variant="primary"
          title={`Promote ${d.name}`}
          description={`Los dominios de producción de ${d.name} servirán esta preview (${d.url ?? d.uid}), sin un build nuevo.`}
          run={() => promote.mutateAsync(release)}
        />
      )}
      {canRollBackVercel(d) && (
        <ConfirmAction
          provider="vercel"
          label="Rollback"
          icon={Undo2}
          variant="warning"
          title={`Rollback de ${d.name}`}
          description={`Producción volverá a servir este deployment (${d.url ?? d.uid}); los deploys automáticos a producción quedan en pausa hasta el próximo promote.`}
          run={() => rollback.mutateAsync(release)}
        />
      )}
    </>
  );
}
