import { RefreshCw } from "lucide-react";
import { useStore } from "zustand";
import { domainWatch as documentWatch } from "../../alerting/domainsStart";
import type { DomainWatch } from "../../alerting/domainWatch";
import { eventTimeOfDay } from "../../alerting/eventFeed";
import { ProviderLogo } from "../../core/ProviderLogo";
import { PROVIDER_BY_ID } from "../../core/providers";
import { domainRows } from "./domainRows";
import "./domains.css";

const checkedText = (at: number | null) => (at === null ? "—" : eventTimeOfDay(new Date(at).toISOString()));

/** The user's custom domains at the providers, each with its certificate's state and when it was read. */
export function DomainsSection({ watch = documentWatch }: { watch?: DomainWatch }) {
  const domains = useStore(watch.store, (state) => state.domains);
  const checks = useStore(watch.store, (state) => state.checks);
  const checking = useStore(watch.store, (state) => state.checking);
  const rows = domainRows(domains, checks);

  return (
    <section className="domains" aria-label="Dominios">
      <header className="domains__header">
        <span>Dominios</span>
        <button type="button" className="domains__check" disabled={checking} onClick={() => void watch.checkNow()}>
          <RefreshCw size={13} aria-hidden /> {checking ? "Comprobando…" : "Comprobar ahora"}
        </button>
      </header>
      {rows.length === 0 ? (
        <p className="domains__empty">{checking ? "Leyendo los dominios de los proveedores…" : "Ningún proveedor conectado sirve dominios propios."}</p>
      ) : (
        <table className="domains__table">
          <thead>
            <tr>
              <th scope="col">Dominio</th>
              <th scope="col" className="domains__service">Servicio</th>
              <th scope="col" className="domains__expiry">Caduca</th>
              <th scope="col" className="domains__left">Quedan</th>
              <th scope="col" className="domains__issuer domains__secondary">Emisor</th>
              <th scope="col" className="domains__status">Estado</th>
              <th scope="col" className="domains__checked domains__secondary">Comprobado</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.name} data-domain={row.name} data-state={row.state}>
                <td className="mono" title={row.name}>
                  {row.name}
                </td>
                <td>
                  <span className="domains__owner" title={PROVIDER_BY_ID[row.provider].label}>
                    <ProviderLogo provider={row.provider} size={14} />
                    <span className="domains__owner-name" title={row.owner}>
                      {row.owner}
                    </span>
                  </span>
                </td>
                <td className="mono">{row.expiry}</td>
                <td>{row.daysLeft}</td>
                <td className="domains__secondary" title={row.issuer}>
                  {row.issuer}
                </td>
                <td className="domains__status">
                  <span className={`domains__state domains__state--${row.state}`}>{row.stateText}</span>
                </td>
                <td className="mono domains__secondary">{checkedText(row.checkedAt)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
