import { WifiOff } from "lucide-react";
import { useConnectivity } from "../alerting/connectivity";

/** Says once, over every view, that the machine is cut off and the downtime alerts wait for the network. */
export function OfflineBanner() {
  const offline = useConnectivity((state) => state.offline);
  if (!offline) return null;
  return (
    <div className="offline-banner" role="status">
      <WifiOff size={15} />
      Sin conexión: las alertas de caída están en pausa hasta que vuelva la red.
    </div>
  );
}
