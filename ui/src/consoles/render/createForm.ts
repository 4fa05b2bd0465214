import type { NewRenderService } from "../../providers/render/client";

export interface Choice {
  value: string;
  label: string;
}

export const TYPE_CHOICES: readonly Choice[] = [
  { value: "web_service", label: "Web Service" },
  { value: "static_site", label: "Static Site" },
  { value: "background_worker", label: "Background Worker" },
  { value: "cron_job", label: "Cron Job" },
];

export const PLAN_CHOICES: readonly Choice[] = [
  { value: "free", label: "Free" },
  { value: "starter", label: "Starter" },
  { value: "standard", label: "Standard" },
  { value: "pro", label: "Pro" },
];

export const REGION_CHOICES: readonly Choice[] = [
  { value: "oregon", label: "Oregon" },
  { value: "frankfurt", label: "Frankfurt" },
  { value: "ohio", label: "Ohio" },
  { value: "virginia", label: "Virginia" },
  { value: "singapore", label: "Singapore" },
];

/** The language a service runs in; the provider refuses a service that runs code without one. */
export const RUNTIME_CHOICES: readonly Choice[] = [
  { value: "node", label: "Node" },
  { value: "python", label: "Python" },
  { value: "go", label: "Go" },
  { value: "ruby", label: "Ruby" },
  { value: "rust", label: "Rust" },
  { value: "elixir", label: "Elixir" },
  { value: "docker", label: "Docker" },
];

export const EXAMPLE_REPO = "https://github.com/your-org/your-repo";

export interface CreateForm {
  type: string;
  name: string;
  repo: string;
  branch: string;
  plan: string;
  region: string;
  runtime: string;
  buildCommand: string;
  startCommand: string;
  /** When a cron job runs: a cron expression of five fields, in UTC. */
  schedule: string;
}

export const INITIAL_FORM: CreateForm = {
  type: "web_service",
  name: "",
  repo: "",
  branch: "main",
  plan: "free",
  region: "oregon",
  runtime: "node",
  buildCommand: "",
  startCommand: "",
  schedule: "",
};

/** Static sites are served as files: no runtime, plan or region to choose. */
export const runsCode = (type: string): boolean => type !== "static_site";

/** Workers and cron jobs have no free plan at the provider. */
export const hasFreePlan = (type: string): boolean => type === "web_service" || type === "static_site";

/** A new type keeps the plan unless that type cannot have it. */
export function withType(form: CreateForm, type: string): CreateForm {
  return { ...form, type, plan: !hasFreePlan(type) && form.plan === "free" ? "starter" : form.plan };
}

/** Whether the provider needs a command, takes one if given, or has no place for it. */
export type CommandNeed = "required" | "optional" | "none";

/** Runtimes built from source; the others build from a Dockerfile or run an image. */
const NATIVE_RUNTIMES = new Set(["node", "python", "go", "ruby", "rust", "elixir"]);

/**
 * The build and start commands the chosen type and runtime take: both are required for a native
 * runtime; a static site may name how it is built and has nothing to start; Docker builds from
 * its Dockerfile, where neither command has a place.
 */
export function commandNeeds(form: Pick<CreateForm, "type" | "runtime">): { build: CommandNeed; start: CommandNeed } {
  if (!runsCode(form.type)) return { build: "optional", start: "none" };
  return NATIVE_RUNTIMES.has(form.runtime) ? { build: "required", start: "required" } : { build: "none", start: "none" };
}

/** Only a cron job runs on a schedule, and it cannot be created without one. */
export const needsSchedule = (type: string): boolean => type === "cron_job";

interface CronField {
  name: string;
  min: number;
  max: number;
  /** Three-letter names the field accepts for its values, from `min` on. */
  names?: readonly string[];
}

const CRON_FIELDS: readonly CronField[] = [
  { name: "minute", min: 0, max: 59 },
  { name: "hour", min: 0, max: 23 },
  { name: "day of month", min: 1, max: 31 },
  { name: "month", min: 1, max: 12, names: ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"] },
  { name: "day of week", min: 0, max: 6, names: ["sun", "mon", "tue", "wed", "thu", "fri", "sat"] },
];

/** A value of the field (a number in its range or one of its names), or null. */
function cronValue(text: string, field: CronField): number | null {
  const named = field.names?.indexOf(text.toLowerCase()) ?? -1;
  if (named >= 0) return field.min + named;
  if (!/^\d+$/.test(text)) return null;
  const value = Number(text);
  return value >= field.min && value <= field.max ? value : null;
}

/** One element of a field's list: `*`, a value or a range `a-b`, each optionally stepped `/n`. */
function cronPartValid(part: string, field: CronField): boolean {
  const [span, step, ...rest] = part.split("/");
  if (rest.length > 0 || (step !== undefined && !/^[1-9]\d*$/.test(step))) return false;
  if (span === "*") return true;
  const [from, to, ...more] = span.split("-");
  if (more.length > 0) return false;
  const start = cronValue(from, field);
  if (to === undefined) return start !== null;
  const end = cronValue(to, field);
  return start !== null && end !== null && start <= end;
}

/** The schedule's fields, as the provider is sent them. */
const scheduleFields = (schedule: string): string[] => schedule.trim().split(/\s+/).filter(Boolean);

/** What is wrong with a cron schedule, in words for the form; null for a valid one. */
export function scheduleProblem(schedule: string): string | null {
  const fields = scheduleFields(schedule);
  if (fields.length === 0) return "A cron job needs a schedule, e.g. 0 3 * * * for every day at 03:00 UTC.";
  if (fields.length !== CRON_FIELDS.length) {
    return `A schedule has five fields (minute, hour, day of month, month, day of week); this one has ${fields.length}.`;
  }
  const index = fields.findIndex((text, i) => !text.split(",").every((part) => cronPartValid(part, CRON_FIELDS[i])));
  if (index < 0) return null;
  const { name, min, max } = CRON_FIELDS[index];
  return `The ${name} "${fields[index]}" is not valid: use *, a number from ${min} to ${max}, a range a-b, a list a,b or a step */n.`;
}

/** What the chosen type and runtime need besides a name: each required command and, for a cron job, a valid schedule. */
export function detailsComplete(form: CreateForm): boolean {
  const needs = commandNeeds(form);
  const given = (command: string, need: CommandNeed) => need !== "required" || command.trim() !== "";
  return given(form.buildCommand, needs.build) && given(form.startCommand, needs.start) && (!needsSchedule(form.type) || scheduleProblem(form.schedule) === null);
}

/** Name and repository are needed; the workspace the service belongs to must be known too. */
export const canCreate = (form: CreateForm, ownerId: string | undefined): boolean =>
  form.name.trim() !== "" && form.repo.trim() !== "" && Boolean(ownerId);

export function newService(form: CreateForm, ownerId: string): NewRenderService {
  const buildCommand = form.buildCommand.trim();
  const startCommand = form.startCommand.trim();
  return {
    type: form.type,
    name: form.name.trim(),
    ownerId,
    repo: form.repo.trim(),
    branch: form.branch.trim() || "main",
    plan: form.plan,
    region: form.region,
    ...(runsCode(form.type) ? { runtime: form.runtime } : {}),
    ...(needsSchedule(form.type) ? { schedule: scheduleFields(form.schedule).join(" ") } : {}),
    ...(buildCommand ? { buildCommand } : {}),
    ...(startCommand ? { startCommand } : {}),
  };
}

/** After a creation: what identifies the service is cleared, the choices stay. */
export const afterCreate = (form: CreateForm): CreateForm => ({ ...form, name: "", repo: "", branch: "main", buildCommand: "", startCommand: "" });

/** After closing without creating: name and repository go, the rest stays. */
export const afterClose = (form: CreateForm): CreateForm => ({ ...form, name: "", repo: "", branch: "main" });
