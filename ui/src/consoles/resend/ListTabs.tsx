import { Check, ChevronRight, Clock, Globe, KeyRound, UserPlus, Users, X } from "lucide-react";
import { Fragment, useState } from "react";
import { resendQueries, useListMore, useResendApiKeys, useResendAudiences, useResendDomains } from "../../providers/queries";
import { useTaggedToken } from "../../providers/queries/shared";
import type { ResendApiKey } from "../../providers/resend/client";
import { agoEn, ConsoleTable, CopyButton, EmptyNote, failedWithoutData, loadedEmpty, MoreExist, QueryFailure } from "../shared";
import { byName, domainStatusLook, domainStatusText, keyPreview, localDate, localDateTime } from "./resendView";

export function DomainsTab({ search }: { search: string }) {
  const query = useResendDomains();
  const items = query.data ?? [];
  const visible = byName(items, search);
  if (failedWithoutData(query)) return <QueryFailure provider="resend" query={query} />;
  return (
    <>
      <QueryFailure provider="resend" query={query} />
      <ConsoleTable
        title="Domains"
        shown={visible.length}
        total={items.length}
        loading={query.isPending}
        placeholders={3}
        columns={["Domain Name", "Status", "Created"]}
        colsClass="resend-domains__cols"
        empty={
          loadedEmpty(query, visible.length) && (
            <EmptyNote icon={<Globe size={28} opacity={0.3} aria-hidden="true" />}>{search.trim() !== "" ? "No domains match your search" : "No domains configured"}</EmptyNote>
          )
        }
        rows={visible.map((d) => {
          const look = domainStatusLook(d.status);
          const verified = d.status === "verified";
          return (
            <div key={d.id} className="console-table__row resend-domains__cols" data-domain={d.name}>
              <span className="resend-named">
                <span className="resend-tile" style={{ color: verified ? "var(--ok)" : "var(--warn)" }}>
                  {verified ? <Check size={14} aria-hidden="true" /> : <Clock size={14} aria-hidden="true" />}
                </span>
                <span className="truncate">
                  <strong>{d.name}</strong>
                  {d.region && <span className="resend-small">{d.region}</span>}
                </span>
              </span>
              <span>
                <span className="resend-status-chip" style={{ color: look.color, background: look.background }}>
                  {domainStatusText(d.status)}
                </span>
              </span>
              <span className="resend-faint">{localDate(d.created_at)}</span>
            </div>
          );
        })}
      />
    </>
  );
}

// The key's own preview is never copied: the button beside it copies the key's id.
const COPY_ID = { label: "Copy ID", copied: "Copied", holdMs: 2000, asText: true };

function KeyDetails({ apiKey, onClose }: { apiKey: ResendApiKey; onClose: () => void }) {
  return (
    <div className="resend-details" data-key-details={apiKey.id}>
      <div className="resend-details__head">
        <span>{apiKey.name}</span>
        <button type="button" className="icon-button" aria-label="Close" onClick={onClose}>
          <X size={14} aria-hidden="true" />
        </button>
      </div>
      <dl className="resend-details__fields">
        <dt>ID</dt>
        <dd className="resend-mono">{apiKey.id}</dd>
        <dt>Created</dt>
        <dd>{localDateTime(apiKey.created_at)}</dd>
        <dt>API Key (preview)</dt>
        <dd className="resend-key">
          <span className="resend-mono">{keyPreview(apiKey)}</span>
          <CopyButton text={apiKey.id} words={COPY_ID} />
        </dd>
      </dl>
      <p className="resend-faint">Created {agoEn(apiKey.created_at)}</p>
    </div>
  );
}

export function ApiKeysTab({ search }: { search: string }) {
  const query = useResendApiKeys();
  const [openId, setOpenId] = useState<string | null>(null);
  const items = query.data ?? [];
  const visible = byName(items, search);
  if (failedWithoutData(query)) return <QueryFailure provider="resend" query={query} />;
  return (
    <>
      <QueryFailure provider="resend" query={query} />
      <ConsoleTable
        title="API Keys"
        shown={visible.length}
        total={items.length}
        loading={query.isPending}
        placeholders={4}
        columns={["Name", "Created", ""]}
        colsClass="resend-keys__cols"
        empty={
          loadedEmpty(query, visible.length) && (
            <EmptyNote icon={<KeyRound size={28} opacity={0.3} aria-hidden="true" />}>{search.trim() !== "" ? "No API keys match your search" : "No API keys found"}</EmptyNote>
          )
        }
        rows={visible.map((k) => {
          const open = k.id === openId;
          return (
            <Fragment key={k.id}>
              <div className="console-table__row resend-keys__cols resend-row" data-api-key={k.id} onClick={() => setOpenId(open ? null : k.id)}>
                <span className="resend-named">
                  <span className="resend-tile">
                    <KeyRound size={14} aria-hidden="true" />
                  </span>
                  <button type="button" className="resend-row__open truncate" aria-expanded={open}>
                    {k.name}
                  </button>
                </span>
                <span className="resend-faint">{localDate(k.created_at)}</span>
                <ChevronRight size={14} className={open ? "resend-chevron--open" : undefined} aria-hidden="true" />
              </div>
              {open && <KeyDetails apiKey={k} onClose={() => setOpenId(null)} />}
            </Fragment>
          );
        })}
      />
    </>
  );
}

export function AudiencesTab({ search }: { search: string }) {
  const query = useResendAudiences();
  const items = query.data ?? [];
  const visible = byName(items, search);
  const more = useListMore(resendQueries.audiences(useTaggedToken("resend")));
  if (failedWithoutData(query)) return <QueryFailure provider="resend" query={query} />;
  return (
    <>
      <QueryFailure provider="resend" query={query} />
      <ConsoleTable
        title="Audiences"
        shown={visible.length}
        total={items.length}
        loading={query.isPending}
        placeholders={3}
        columns={["Name", "Members", "Created"]}
        colsClass="resend-audiences__cols"
        empty={
          loadedEmpty(query, visible.length) && (
            <EmptyNote icon={<Users size={28} opacity={0.3} aria-hidden="true" />}>{search.trim() !== "" ? "No audiences match your search" : "No audiences created yet"}</EmptyNote>
          )
        }
        rows={visible.map((a) => (
          <div key={a.id} className="console-table__row resend-audiences__cols" data-audience={a.id}>
            <span className="resend-named">
              <span className="resend-tile">
                <UserPlus size={14} aria-hidden="true" />
              </span>
              <span className="truncate">
                <strong>{a.name}</strong>
                <span className="resend-small">ID: {a.id.slice(0, 12)}...</span>
              </span>
            </span>
            <span>
              {/* The provider's list carries no member count. */}
              <span className="resend-members" title="Resend does not report member counts in this list">
                <Users size={11} aria-hidden="true" /> —
              </span>
            </span>
            <span className="resend-faint">{agoEn(a.created_at)}</span>
          </div>
        ))}
      >
        {more && <MoreExist provider="resend" what="audiences" />}
      </ConsoleTable>
    </>
  );
}
