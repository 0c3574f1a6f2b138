import { useEffect, useMemo, useRef, type Dispatch } from "react";
import { useDockStore } from "../../bridge/dockStore";
import { CLIPBOARD_LIBRARY_KEY } from "../../bridge/pageStorage";
import { announcedRevision, type Revision } from "../../bridge/revisions";
import { useShellEvents } from "../../bridge/useShellEvents";
import type { DockWindowAction } from "./dockWindowState";
import { loadDockWindowOnMount } from "./loadAhead";

/** Sent on the page's window by the clipboard widget's quick-paste button. */
export const OPEN_QUICK_PASTE_EVENT = "open-quick-paste";

const HOTKEY_ACTIONS: Readonly<Record<string, DockWindowAction>> = {
  "quick-paste": { type: "summon-quick-paste" },
  "command-palette": { type: "summon-palette" },
  "toggle-dock": { type: "toggle-dock" },
};

/**
 * Loads the configuration and the clipboard library when the dock window starts, and keeps both
 * in step: the back end's events inside the shell, another page's library save, and the page
 * event of the clipboard widget. Global shortcuts reach the window as `global-hotkey`.
 */
export function useDockWindowEvents(dispatch: Dispatch<DockWindowAction>, loadLibrary: (announced?: Revision) => unknown): void {
  const latestLoadLibrary = useRef(loadLibrary);
  latestLoadLibrary.current = loadLibrary;

  useEffect(() => {
    loadDockWindowOnMount(latestLoadLibrary.current);

    const onStorage = (event: StorageEvent) => {
      if (event.key === CLIPBOARD_LIBRARY_KEY) void latestLoadLibrary.current();
    };
    const onOpenQuickPaste = () => dispatch({ type: "summon-quick-paste" });
    window.addEventListener("storage", onStorage);
    window.addEventListener(OPEN_QUICK_PASTE_EVENT, onOpenQuickPaste);
    return () => {
      window.removeEventListener("storage", onStorage);
      window.removeEventListener(OPEN_QUICK_PASTE_EVENT, onOpenQuickPaste);
    };
  }, [dispatch]);

  useShellEvents(
    useMemo(
      () => ({
        // Only the revisions the events announce are read: the views reload through their commands.
        "config-updated": (event) => void useDockStore.getState().fetchWorkspaces(announcedRevision(event)),
        "clipboard-library-updated": (event) => void latestLoadLibrary.current(announcedRevision(event)),
        "global-hotkey": ({ payload }) => {
          const action = typeof payload === "string" && Object.hasOwn(HOTKEY_ACTIONS, payload) ? HOTKEY_ACTIONS[payload] : undefined;
          if (action) dispatch(action);
        },
      }),
      [dispatch],
    ),
  );
}
