import { ChevronRight, Filter, Mail, X } from "lucide-react";
import { memo, useCallback, useMemo, useState } from "react";
import { tint } from "../../core/tint";
import { resendQueries, useResendEmails } from "../../providers/queries";
import { useListPartial } from "../../providers/incremental";
import { useListMore, useTaggedToken } from "../../providers/queries/shared";
import type { ResendEmail } from "../../providers/resend/client";
import { agoEn, ConsoleTable, CopyButton, EmptyNote, failedWithoutData, FilterChip, loadedEmpty, QueryFailure, usePlaces } from "../shared";
import { EventChip } from "./EventChip";
import {
  avatarInitials,
  EMAIL_ROW_CAP,
  EVENT_FILTERS,
  eventLook,
  filterLabel,
  localDateTime,
  recipients,
  visibleEmails,
  type EventFilter,
} from "./resendView";

const ROW_TINTS: Record<string, string> = { bounced: "rgba(255,180,171,0.03)", opened: "rgba(66,153,225,0.05)" };

const NO_EMAILS: ResendEmail[] = [];

function EmailDetails({ email, age, onClose }: { email: ResendEmail; age: string; onClose: () => void }) {
  const look = eventLook(email.last_event);
  return (
    <div className="resend-details" data-details={email.id}>
      <div className="resend-details__head">
        <span>Email Details</span>
        <button type="button" className="icon-button" aria-label="Close" onClick={onClose}>
          <X size={14} aria-hidden="true" />
        </button>
      </div>
      <dl className="resend-details__fields">
        <dt>ID</dt>
        <dd className="resend-key">
          <span className="resend-mono">{email.id}</span>
          <CopyButton text={email.id} what="el ID del e-mail" />
        </dd>
        <dt>From</dt>
        <dd>{email.from}</dd>
        <dt>To</dt>
        <dd>{recipients(email.to).join(", ")}</dd>
        <dt>Subject</dt>
        <dd>{email.subject || "(no subject)"}</dd>
        <dt>Event</dt>
        <dd style={{ color: look.color }}>{email.last_event}</dd>
      </dl>
      <p className="resend-faint">
        Sent {age} · {localDateTime(email.created_at)}
      </p>
    </div>
  );
}

interface EmailRowProps {
  email: ResendEmail;
  /** The e-mail's age as the row shows it, so that the row is drawn again when it changes. */
  age: string;
  open: boolean;
  onToggle: (id: string) => void;
}

/** One e-mail's row and, when open, its details; drawn again only when one of its props changes. */
const EmailRow = memo(function EmailRow({ email, age, open, onToggle }: EmailRowProps) {
  const look = eventLook(email.last_event);
  return (
    <>
      <div
        className="console-table__row resend-emails__cols resend-row"
        data-email={email.id}
        style={{ background: ROW_TINTS[email.last_event] }}
        onClick={() => onToggle(email.id)}
      >
        <span className="resend-recipient">
          <span className="resend-avatar" style={{ color: look.color, background: look.avatar, borderColor: tint(look.color, 20) }}>
            {avatarInitials(email.to)}
          </span>
          <button type="button" className="resend-row__open truncate" aria-expanded={open}>
            {recipients(email.to)[0] ?? ""}
          </button>
        </span>
        <span className="truncate">{email.subject || "(no subject)"}</span>
        <span>
          <EventChip event={email.last_event} />
        </span>
        <span className="resend-faint">{age}</span>
        <ChevronRight size={14} className={open ? "resend-chevron--open" : undefined} aria-hidden="true" />
      </div>
      {open && <EmailDetails email={email} age={age} onClose={() => onToggle(email.id)} />}
    </>
  );
});

export const EmailsTab = memo(function EmailsTab({ search, initialOpen }: { search: string; initialOpen: string | null }) {
  const emails = useResendEmails(50);
  const definition = resendQueries.emails(useTaggedToken("resend"), 50);
  const more = useListMore(definition);
  const loadingMore = useListPartial(definition);
  const [filter, setFilter] = useState<EventFilter>("all");
  const [openId, setOpenId] = useState<string | null>(initialOpen);
  const all = emails.data ?? NO_EMAILS;
  const visible = useMemo(() => visibleEmails(all, search, filter), [all, search, filter]);
  const shown = useMemo(() => visible.slice(0, EMAIL_ROW_CAP), [visible]);
  const places = usePlaces(all, shown);
  const toggle = useCallback((id: string) => setOpenId((current) => (current === id ? null : id)), []);
  const filtered = search.trim() !== "" || filter !== "all";

  return (
    <div className="resend-emails">
      <div className="resend-chips">
        <Filter size={13} aria-hidden="true" />
        {EVENT_FILTERS.map((key) => (
          <FilterChip key={key} pressed={filter === key} onPress={() => setFilter(key)}>
            {filterLabel(key)}
          </FilterChip>
        ))}
      </div>
      <QueryFailure provider="resend" query={emails} />
      {!failedWithoutData(emails) && (
        <ConsoleTable
          title="Emails"
          shown={visible.length}
          total={all.length}
          columns={["Recipient", "Subject", "Event", "Sent", ""]}
          colsClass="resend-emails__cols"
          loading={emails.isPending}
          placeholders={5}
          empty={
            loadedEmpty(emails, visible.length) && (
              <EmptyNote icon={<Mail size={28} opacity={0.3} aria-hidden="true" />}>{filtered ? "No emails match filters" : "No emails yet"}</EmptyNote>
            )
          }
          rows={shown.map((email) => (
            <EmailRow key={email.id} email={email} age={agoEn(email.created_at)} open={email.id === openId} onToggle={toggle} />
          ))}
          places={places}
        >
          {loadingMore ? (
            <p className="resend-more" role="status">
              cargando más…
            </p>
          ) : (
            (more || visible.length > EMAIL_ROW_CAP) && (
              <p className="resend-more">
                {visible.length > EMAIL_ROW_CAP ? `Showing the first ${EMAIL_ROW_CAP} e-mails. ` : ""}
                {more ? "Resend holds more e-mails than these; older ones are in the Resend Dashboard." : ""}
              </p>
            )
          )}
        </ConsoleTable>
      )}
    </div>
  );
});
