// Store contents shared by the dock's view tests.
import { useDockStore, type DockState } from "../bridge/dockStore";
import type { PinnedApp, Workspace } from "../bridge/records";

export const app = (id: string, name: string, exec_path: string, is_running = false): PinnedApp => ({
  id,
  name,
  exec_path,
  icon_name: "Code2",
  is_running,
});

export const WORK: Workspace = {
  id: "work",
  name: "Trabalho",
  color: "#3b82f6",
  pinned_apps: [app("code", "VS Code", "code.exe"), app("term", "Terminal", "wt.exe"), app("chrome", "Navegador", "chrome.exe")],
  widgets: [],
};

export const PERSONAL: Workspace = {
  id: "personal",
  name: "Pessoal",
  color: "#ec4899",
  pinned_apps: [app("spotify", "Spotify", "C:\\Apps\\Spotify.exe")],
  widgets: [{ id: "w1", widget_type: "clock", size: "tile", title: "Relógio" }],
};

/** A loaded store with the two workspaces, the first active, and the given changes. */
export function loadStore(changes: Partial<DockState> = {}): void {
  useDockStore.setState({
    ...useDockStore.getInitialState(),
    workspaces: [WORK, PERSONAL],
    activeWorkspaceId: "work",
    isLoading: false,
    ...changes,
  });
}
