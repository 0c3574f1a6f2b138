import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { SettingsPanel } from "../settings/SettingsPanel";
import { closeWindowWith } from "./closeWindow";
import { useReloadOnEvents } from "../bridge/useReloadOnEvents";
import { useWindowFocusLoop } from "../bridge/useWindowFocusLoop";

// What another window saves reaches this window at once, and again when it is brought forward; a
// reload keeps the page's own state (its tab, the fields being typed in, a capture).
const RELOAD_EVENTS = ["settings-opened", "config-updated"] as const;
const closeSettings = closeWindowWith(() => dockApi.closeSettingsWindow());

export function SettingsWindowRoot() {
  const fetchWorkspaces = useDockStore((state) => state.fetchWorkspaces);
  useReloadOnEvents(RELOAD_EVENTS, fetchWorkspaces);
  useWindowFocusLoop();
  return <SettingsPanel isOpen isStandaloneWindow onClose={closeSettings} />;
}
