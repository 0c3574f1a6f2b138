import { useDockStore } from "../bridge/dockStore";
import { useReloadOnEvents } from "../bridge/useReloadOnEvents";

// Every save, from any window, comes back as config-updated.
const RELOAD_EVENTS = ["config-updated"] as const;

/** The dock window: its configuration, kept in step with every save. The bar draws here. */
export function DockWindowRoot() {
  const fetchWorkspaces = useDockStore((state) => state.fetchWorkspaces);
  const isLoading = useDockStore((state) => state.isLoading);
  useReloadOnEvents(RELOAD_EVENTS, fetchWorkspaces);
  if (!isLoading) return null;
  return (
    <div className="pointer-events-none fixed inset-0 flex items-center justify-center">
      <span className="rounded-full border border-white/10 bg-neutral-900/80 px-4 py-2 text-sm text-white/80 backdrop-blur-md">
        Carregando Quorin Dock...
      </span>
    </div>
  );
}
