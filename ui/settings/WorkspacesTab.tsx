import { Plus } from "lucide-react";
import { useDockStore } from "../bridge/dockStore";
import { choiceClasses } from "./choiceClasses";
import { SectionHeading } from "./SectionHeading";

export function WorkspacesTab() {
  const workspaces = useDockStore((state) => state.workspaces);
  const activeWorkspaceId = useDockStore((state) => state.activeWorkspaceId);
  const setActiveWorkspace = useDockStore((state) => state.setActiveWorkspace);

  return (
    <section>
      <SectionHeading
        title="Ambientes Configurados"
        text="Cada ambiente possui seu próprio dock isolado"
        aside={
          // No action creates a workspace yet.
          <button
            type="button"
            disabled
            className="flex items-center gap-1 rounded-lg bg-white/10 px-3 py-1.5 text-xs text-white disabled:opacity-50"
          >
            <Plus size={14} />
            Novo Ambiente
          </button>
        }
      />
      <div className="space-y-2">
        {workspaces.map((workspace) => {
          const active = workspace.id === activeWorkspaceId;
          return (
            <button
              key={workspace.id}
              type="button"
              aria-pressed={active}
              onClick={() => setActiveWorkspace(workspace.id)}
              className={`flex w-full items-center gap-3 p-4 ${choiceClasses(active)}`}
            >
              <span className="h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: workspace.color }} />
              <span className="flex-1">
                <span className="block text-sm font-medium">{workspace.name}</span>
                <span className="block text-xs text-white/50">
                  {`${workspace.pinned_apps.length} apps fixados · ${workspace.widgets.length} widgets`}
                </span>
              </span>
              {active && (
                <span className="rounded-md bg-cyan-500/20 px-2 py-0.5 text-xs font-medium text-cyan-300">Ativo</span>
              )}
            </button>
          );
        })}
      </div>
    </section>
  );
}
