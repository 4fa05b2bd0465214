import { RefreshCw } from "lucide-react";
import { useRenderDeploy } from "../../providers/queries";
import { ActionButton } from "../shared";

/** A new deploy of a service whose newest one failed, offered wherever that failure shows. */
export function RedeployButton({ serviceId }: { serviceId: string }) {
  const deploy = useRenderDeploy();
  return <ActionButton label="Redeploy" icon={RefreshCw} variant="primary" run={() => deploy.mutateAsync(serviceId)} />;
}
