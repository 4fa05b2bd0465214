import type { NewVercelProject, VercelProject } from "../../providers/vercel/client";

const FRAMEWORK_COLORS: Record<string, string> = {
  nextjs: "var(--bright)",
  nuxtjs: "var(--ok-dot)",
  svelte: "var(--error)",
  astro: "var(--warn)",
  "create-react-app": "var(--accent)",
  vue: "var(--ok)",
  gatsby: "var(--info)",
  hexo: "var(--orange)",
  remix: "var(--info)",
  solidstart: "var(--ok)",
};

export function frameworkColor(framework: string): string {
  return Object.hasOwn(FRAMEWORK_COLORS, framework) ? FRAMEWORK_COLORS[framework] : "var(--text-faint)";
}

export const FRAMEWORK_CHOICES: readonly [string, string][] = [
  ["", "— Auto detect —"],
  ["nextjs", "Next.js"],
  ["nuxtjs", "Nuxt.js"],
  ["remix", "Remix"],
  ["sveltekit", "SvelteKit"],
  ["astro", "Astro"],
  ["hugo", "Hugo"],
  ["jekyll", "Jekyll"],
  ["vuepress", "VuePress"],
  ["blitzjs", "Blitz.js"],
  ["hexo", "Hexo"],
  ["eleventy", "Eleventy"],
  ["docusaurus", "Docusaurus"],
  ["sanity", "Sanity"],
  ["other", "Other"],
];

export function searchProjects<T extends { name: string }>(projects: readonly T[], search: string): T[] {
  if (search.trim() === "") return [...projects];
  const needle = search.toLowerCase();
  return projects.filter((p) => p.name.toLowerCase().includes(needle));
}

/** "org/repo", or "repo" alone without an owner; null for a project without a linked repository. */
export function sourceRepo(link: VercelProject["link"]): string | null {
  if (!link?.repo) return null;
  return link.org ? `${link.org}/${link.repo}` : link.repo;
}

export function productionAlias(project: VercelProject): string | null {
  if (!project.targets || Object.keys(project.targets).length === 0) return null;
  return project.targets.production?.alias?.[0] ?? "—";
}

export interface NewProjectForm {
  name: string;
  framework: string;
  useGithub: boolean;
  githubRepo: string;
  namespaceRepo: string;
}

/** The record sent to create a project; the GitHub path wins when its box is ticked. */
export function newProjectRecord(form: NewProjectForm): NewVercelProject {
  const repo = form.useGithub ? form.githubRepo : form.namespaceRepo;
  return {
    name: form.name.trim(),
    ...(form.framework ? { framework: form.framework } : {}),
    ...(repo ? { gitRepository: { type: "github" as const, repo } } : {}),
  };
}

/** Eight events show three tags and "+5". */
export function eventTags(events: readonly string[]): { shown: string[]; more: number } {
  return { shown: events.slice(0, 3), more: Math.max(0, events.length - 3) };
}
