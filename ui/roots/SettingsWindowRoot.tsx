import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { SettingsPanel } from "../settings/SettingsPanel";
import { closeWindowWith } from "./closeWindow";
import { useReloadOnEvents } from "../bridge/useReloadOnEvents";
import { useWindowFocusLoop } from "../bridge/useWindowFocusLoop";

// What another window saves reaches this window when it is brought forward again.
const RELOAD_EVENTS = ["settings-opened"] as const;
const closeSettings = closeWindowWith(() => dockApi.closeSettingsWindow());

export function SettingsWindowRoot() {
  const fetchWorkspaces = useDockStore((state) => state.fetchWorkspaces);
  useReloadOnEvents(RELOAD_EVENTS, fetchWorkspaces);
  useWindowFocusLoop();
  return <SettingsPanel isOpen isStandaloneWindow onClose={closeSettings} />;
}
