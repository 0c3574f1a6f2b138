import { useCallback, type CSSProperties } from "react";
import { useDockStore } from "../../bridge/dockStore";
import { useTimedValue } from "../../bridge/useTimedValue";
import { selectActiveWorkspace } from "../activeWorkspace";

/** How long the removal's toast offers to undo it. */
export const UNDO_MS = 6000;

export interface UndoToast {
  text: string;
  undo(): void;
  /** Where it stands, next to the bar. */
  place: CSSProperties;
}

/**
 * Removes a pinned application from the active workspace and offers, for a few seconds, to put
 * it back where it was: a right-click followed by a stray click must not lose it for good.
 */
export function useRemoveWithUndo() {
  const [toast, show, hold] = useTimedValue<UndoToast>();
  const remove = useCallback(
    (appId: string) => {
      const state = useDockStore.getState();
      const workspace = selectActiveWorkspace(state);
      const index = workspace?.pinned_apps.findIndex((app) => app.id === appId) ?? -1;
      if (!workspace || index < 0) return;
      const app = workspace.pinned_apps[index];
      // Put back by the apps that followed it: other windows may have changed the bar meanwhile.
      const followers = workspace.pinned_apps.slice(index + 1).map((other) => other.id);
      state.removeAppFromWorkspace(appId);
      show(
        {
          text: `${app.name} removido deste ambiente`,
          place: toastPlace(state.barPosition === "top"),
          undo: () => {
            useDockStore.getState().restoreApp(workspace.id, app, followers);
            show(null);
          },
        },
        UNDO_MS,
      );
    },
    [show],
  );
  return { toast, remove, hold };
}

/** Where the toast stands: 12 px beyond the bar, on the window's side of it. */
function toastPlace(barOnTop: boolean): CSSProperties {
  const bar = document.querySelector("[data-dock-bar]")?.getBoundingClientRect();
  if (!bar || bar.height === 0) return barOnTop ? { top: 96 } : { bottom: 96 };
  return barOnTop ? { top: bar.bottom + 12 } : { bottom: window.innerHeight - bar.top + 12 };
}
