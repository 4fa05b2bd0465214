import type { NewRenderService } from "../../providers/renderClient";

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
};

/** Static sites are served as files: no runtime, plan or region to choose. */
export const runsCode = (type: string): boolean => type !== "static_site";

/** Workers and cron jobs have no free plan at the provider. */
export const hasFreePlan = (type: string): boolean => type === "web_service" || type === "static_site";

/** A new type keeps the plan unless that type cannot have it. */
export function withType(form: CreateForm, type: string): CreateForm {
  return { ...form, type, plan: !hasFreePlan(type) && form.plan === "free" ? "starter" : form.plan };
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
    ...(buildCommand ? { buildCommand } : {}),
    ...(startCommand ? { startCommand } : {}),
  };
}

/** After a creation: what identifies the service is cleared, the choices stay. */
export const afterCreate = (form: CreateForm): CreateForm => ({ ...form, name: "", repo: "", branch: "main", buildCommand: "", startCommand: "" });

/** After closing without creating: name and repository go, the rest stays. */
export const afterClose = (form: CreateForm): CreateForm => ({ ...form, name: "", repo: "", branch: "main" });
