import { useState, type ReactNode } from "react";
import { errorText } from "../../bridge/invoke";
import { useRenderCreateService, useRenderOwner } from "../../providers/queries";
import { ConsoleModal, QueryFailure } from "../shared";
import {
  afterClose,
  afterCreate,
  canCreate,
  commandNeeds,
  detailsComplete,
  EXAMPLE_REPO,
  hasFreePlan,
  INITIAL_FORM,
  needsSchedule,
  newService,
  PLAN_CHOICES,
  REGION_CHOICES,
  RUNTIME_CHOICES,
  runsCode,
  scheduleProblem,
  TYPE_CHOICES,
  withType,
  type Choice,
  type CommandNeed,
  type CreateForm,
} from "./createForm";

/** A command field's label: marked as the provider needs it. */
const commandLabel = (name: string, need: CommandNeed) => `${name}${need === "required" ? " *" : " (optional)"}`;

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="console-field">
      {label}
      {children}
    </label>
  );
}

function Select({ value, choices, onChange, disabled }: { value: string; choices: readonly Choice[]; onChange: (v: string) => void; disabled?: (v: string) => boolean }) {
  return (
    <select className="console-input" value={value} onChange={(event) => onChange(event.target.value)}>
      {choices.map((c) => (
        <option key={c.value} value={c.value} disabled={disabled?.(c.value)}>
          {c.label}
        </option>
      ))}
    </select>
  );
}

/** The form for a new service; the form's fields outlive a close, as the user left them. */
export function NewServiceModal({ open, onClose }: { open: boolean; onClose: () => void }) {
  const [form, setForm] = useState<CreateForm>(INITIAL_FORM);
  const owner = useRenderOwner();
  const create = useRenderCreateService();
  const ownerId = owner.data?.id;
  const ready = canCreate(form, ownerId) && detailsComplete(form) && !create.isPending;
  const commands = commandNeeds(form);
  const scheduleError = needsSchedule(form.type) ? scheduleProblem(form.schedule) : null;
  const set = (field: keyof CreateForm) => (value: string) => setForm((f) => ({ ...f, [field]: value }));
  const text = (field: keyof CreateForm, placeholder: string, described?: string) => (
    <input
      className="console-input"
      value={form[field]}
      placeholder={placeholder}
      aria-invalid={described ? true : undefined}
      aria-describedby={described}
      onChange={(event) => set(field)(event.target.value)}
    />
  );

  const close = () => {
    setForm(afterClose);
    create.reset();
    onClose();
  };
  const submit = () => {
    if (!ready || !ownerId) return;
    create.mutate(newService(form, ownerId), {
      onSuccess: () => {
        setForm(afterCreate);
        create.reset();
        onClose();
      },
    });
  };

  return (
    <ConsoleModal open={open} title="New Render Service" onClose={close}>
      <Field label="Type">
        <Select value={form.type} choices={TYPE_CHOICES} onChange={(type) => setForm((f) => withType(f, type))} />
      </Field>
      <Field label="Name *">{text("name", "my-service")}</Field>
      <Field label="Repo URL *">{text("repo", EXAMPLE_REPO)}</Field>
      <Field label="Branch">{text("branch", "main")}</Field>
      {runsCode(form.type) && (
        <Field label="Runtime">
          <Select value={form.runtime} choices={RUNTIME_CHOICES} onChange={set("runtime")} />
        </Field>
      )}
      <div className="render-form__pair">
        <Field label="Plan">
          <Select value={form.plan} choices={PLAN_CHOICES} onChange={set("plan")} disabled={(plan) => plan === "free" && !hasFreePlan(form.type)} />
        </Field>
        <Field label="Region">
          <Select value={form.region} choices={REGION_CHOICES} onChange={set("region")} />
        </Field>
      </div>
      {needsSchedule(form.type) && (
        <>
          <Field label="Schedule (cron, UTC) *">{text("schedule", "0 3 * * *", scheduleError ? "render-schedule-error" : undefined)}</Field>
          {scheduleError && (
            <p id="render-schedule-error" className="console-form-error render-form__schedule-error">
              {scheduleError}
            </p>
          )}
        </>
      )}
      {(commands.build !== "none" || commands.start !== "none") && (
        <div className="render-form__pair">
          {commands.build !== "none" && <Field label={commandLabel("Build Command", commands.build)}>{text("buildCommand", "npm run build")}</Field>}
          {commands.start !== "none" && <Field label={commandLabel("Start Command", commands.start)}>{text("startCommand", "npm start")}</Field>}
        </div>
      )}
      {/* The new service belongs to the workspace: without it there is nothing to create it in. */}
      <QueryFailure provider="render" query={owner} />
      <button type="button" className="console-button console-button--solid console-modal__submit render-create" disabled={!ready} onClick={submit}>
        {create.isPending ? "Creating…" : "Create Service"}
      </button>
      {create.isError && <p className="console-form-error">Error: {errorText(create.error)}</p>}
    </ConsoleModal>
  );
}
