import type { DockState } from "../bridge/dockStore";
import type { Workspace } from "../bridge/records";

/** The workspace the bar shows: the one named active, else the first; none without workspaces. */
export function selectActiveWorkspace(state: Pick<DockState, "workspaces" | "activeWorkspaceId">): Workspace | undefined {
  return state.workspaces.find((workspace) => workspace.id === state.activeWorkspaceId) ?? state.workspaces[0];
}
