import { useCallback, useReducer, type MouseEvent } from "react";
import { dockApi } from "../../bridge/dockApi";
import { useDockStore } from "../../bridge/dockStore";
import { isInShell } from "../../bridge/isInShell";
import type { PinnedApp } from "../../bridge/records";
import { Toast } from "../../bridge/Toast";
import { loadOnFirstOpen } from "../../bridge/loadOnFirstOpen";
import { QuickPasteOverlay, useClipboardStore } from "../../clipboard";
import { DockBar } from "../bar/DockBar";
import { DockContextMenu } from "../menu/DockContextMenu";
import { CommandPalette } from "../palette/CommandPalette";
import { BarRow } from "./BarRow";
import { dockWindowReducer, INITIAL_DOCK_WINDOW_STATE } from "./dockWindowState";
import { LoadingScreen } from "./LoadingScreen";
import { useClickThrough } from "./useClickThrough";
import { useDockWindowEvents } from "./useDockWindowEvents";
import { useFirstLoadRetry } from "./useFirstLoadRetry";
import { useInlineSnippetExpansion } from "./useInlineSnippetExpansion";
import { useInWindowShortcuts } from "./useInWindowShortcuts";
import { useRemoveWithUndo } from "./useRemoveWithUndo";

// Inside the shell the settings are a window of their own, so the dock's page loads their code only
// in a plain browser, when they are first opened over it.
const SettingsOverlay = loadOnFirstOpen(() => import("../../settings/SettingsPanel").then((module) => module.SettingsPanel));

/** The dock window's view: the bar, and everything that covers the window. */
export function DockWindowApp() {
  const [state, dispatch] = useReducer(dockWindowReducer, INITIAL_DOCK_WINDOW_STATE);
  const isLoading = useDockStore((store) => store.isLoading);
  const barOnTop = useDockStore((store) => store.barPosition === "top");
  const autoHide = useDockStore((store) => store.autoHide);
  const { togglePinApp, launchApp } = useDockStore.getState();
  const removal = useRemoveWithUndo();
  const clips = useClipboardStore((store) => store.clips);
  const loadLibrary = useClipboardStore((store) => store.loadLibrary);

  // Inside the shell the settings have their own window; in a plain browser they cover this page.
  const openSettings = useCallback(() => {
    if (isInShell) void dockApi.openSettingsWindow();
    else dispatch({ type: "open-settings-overlay" });
  }, []);
  const onAppContextMenu = useCallback((event: MouseEvent, app: PinnedApp) => {
    event.preventDefault();
    dispatch({ type: "open-context-menu", request: { type: "app", app, x: event.clientX, y: event.clientY } });
  }, []);
  const onDockContextMenu = useCallback((event: MouseEvent) => {
    event.preventDefault();
    dispatch({ type: "open-context-menu", request: { type: "dock", x: event.clientX, y: event.clientY } });
  }, []);
  const closePalette = useCallback(() => dispatch({ type: "close", overlay: "palette" }), []);
  const closeQuickPaste = useCallback(() => dispatch({ type: "close", overlay: "quick-paste" }), []);
  const closeContextMenu = useCallback(() => dispatch({ type: "close", overlay: "context-menu" }), []);
  const closeSettings = useCallback(() => dispatch({ type: "close", overlay: "settings" }), []);

  useDockWindowEvents(dispatch, loadLibrary);
  useInWindowShortcuts(dispatch, openSettings);
  useInlineSnippetExpansion(clips);
  useClickThrough(state);
  const loadProblem = useFirstLoadRetry(isLoading);

  if (isLoading) return <LoadingScreen problem={loadProblem} />;
  return (
    <>
      <BarRow barOnTop={barOnTop} hidden={autoHide && !state.dockRevealed} dispatch={dispatch}>
        <DockBar onOpenSettings={openSettings} onAppContextMenu={onAppContextMenu} onDockContextMenu={onDockContextMenu} />
      </BarRow>
      <CommandPalette isOpen={state.paletteOpen} onClose={closePalette} onOpenSettings={openSettings} />
      <QuickPasteOverlay isOpen={state.quickPasteOpen} onClose={closeQuickPaste} />
      <DockContextMenu
        data={state.contextMenuRequest}
        onClose={closeContextMenu}
        onOpenSettings={openSettings}
        onTogglePinApp={togglePinApp}
        onRemoveApp={removal.remove}
        onLaunchApp={(execPath) => void launchApp(execPath)}
      />
      {removal.toast && (
        <Toast
          text={removal.toast.text}
          action={{ label: "Desfazer", run: removal.toast.undo }}
          style={removal.toast.place}
          onHold={removal.hold}
          className="left-1/2 -translate-x-1/2"
        />
      )}
      {!isInShell && <SettingsOverlay isOpen={state.settingsOverlayOpen} onClose={closeSettings} />}
    </>
  );
}
