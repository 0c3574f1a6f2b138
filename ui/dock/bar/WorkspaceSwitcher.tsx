import { useDockStore } from "../../bridge/dockStore";
import { selectActiveWorkspace } from "../activeWorkspace";

/** One coloured dot per workspace; a click makes it the active one (not stored). */
export function WorkspaceSwitcher() {
  const workspaces = useDockStore((state) => state.workspaces);
  const activeId = useDockStore((state) => selectActiveWorkspace(state)?.id);
  const setActiveWorkspace = useDockStore((state) => state.setActiveWorkspace);

  return (
    <div
      title="Alternar Ambientes (Workspaces)"
      className="flex items-center gap-2 rounded-xl border border-white/10 bg-white/5 px-2.5 py-1 backdrop-blur-md"
    >
      {workspaces.map((workspace, index) => {
        const active = workspace.id === activeId;
        return (
          <button
            key={workspace.id}
            type="button"
            aria-pressed={active}
            title={`${workspace.name} (Ctrl+Alt+${index + 1})`}
            onClick={() => setActiveWorkspace(workspace.id)}
            style={{ backgroundColor: workspace.color }}
            className={`rounded-full transition-all duration-300 ${
              active
                ? "h-4 w-4 ring-2 ring-white/40 ring-offset-1 ring-offset-black"
                : "h-2.5 w-2.5 opacity-60 hover:scale-125 hover:opacity-100"
            }`}
          />
        );
      })}
    </div>
  );
}
