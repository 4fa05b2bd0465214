import { ChevronRight, Folder, Plus } from "lucide-react";
import { AnimatePresence } from "../../core/motion";
import { useState } from "react";
import { useVercelProjects } from "../../providers/queries";
import { loadedEmpty, PlaceholderRows, QueryFailure, withCount } from "../shared";
import { NewProjectDialog } from "./NewProjectDialog";
import { ProjectDetail } from "./ProjectDetail";
import { searchProjects } from "./projects";

/** The account's projects as cards, one of them unfolded into its detail below the grid. */
export function ProjectsTab({ search }: { search: string }) {
  const projects = useVercelProjects();
  const [selected, setSelected] = useState<string | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const all = projects.data?.projects ?? [];
  const shown = searchProjects(all, search);

  return (
    <div className="projects">
      <div className="projects__head">
        <h2 className="projects__title">{withCount("Projects", projects.data?.projects.length)}</h2>
        <button type="button" className="console-button console-button--accent" onClick={() => setDialogOpen(true)}>
          <Plus size={14} aria-hidden="true" /> New Project
        </button>
      </div>
      {projects.data?.capped && <p className="projects__capped">Showing the first {all.length} projects; more exist in the account.</p>}
      <QueryFailure provider="vercel" query={projects} />
      {projects.isLoading ? (
        <PlaceholderRows count={6} kind="card" />
      ) : loadedEmpty(projects, shown.length) ? (
        <p className="console-empty" lang="en">
          <Folder size={24} aria-hidden="true" />
          {search !== "" ? "No projects match" : "No projects"}
        </p>
      ) : (
        <div className="project-grid">
          {shown.map((project) => {
            const isSelected = project.id === selected;
            return (
              <button
                key={project.id}
                type="button"
                className={`project-card${isSelected ? " project-card--selected" : ""}`}
                aria-expanded={isSelected}
                onClick={() => setSelected(isSelected ? null : project.id)}
              >
                <span className="project-card__row">
                  <Folder size={16} aria-hidden="true" className="project-card__icon" />
                  <span className="project-card__name truncate">{project.name}</span>
                  <ChevronRight size={14} aria-hidden="true" className="project-card__chevron" />
                </span>
                {isSelected && <span className="project-card__hint">Click to view full detail — domains, env vars, webhooks & recent deploys</span>}
              </button>
            );
          })}
        </div>
      )}
      <AnimatePresence initial={false}>{selected && <ProjectDetail key={selected} id={selected} onClose={() => setSelected(null)} />}</AnimatePresence>
      <NewProjectDialog open={dialogOpen} onClose={() => setDialogOpen(false)} />
    </div>
  );
}
