import type { ComponentType } from "react";
import { dockApi } from "../bridge/dockApi";
import { useClipboardStore } from "../clipboard";
import { ClipboardLibraryView } from "../clipboard/ClipboardLibraryView";
import { closeWindowWith } from "./closeWindow";
import type { Revision } from "../bridge/revisions";
import { useReloadOnEvents } from "../bridge/useReloadOnEvents";
import { useWindowFocusLoop } from "../bridge/useWindowFocusLoop";

export interface ClipboardLibraryViewProps {
  isStandaloneWindow: boolean;
  onClose: () => void;
}

interface ClipboardLibraryWindowRootProps {
  /** The clipboard store's load of the library, given the revision an event announced. */
  loadLibrary: (announced?: Revision) => unknown;
  /** The clipboard library's view. */
  LibraryView: ComponentType<ClipboardLibraryViewProps>;
}

// A capture or a save in another window changes the library; bringing the window forward reloads it.
const RELOAD_EVENTS = ["clipboard-library-opened", "clipboard-library-updated"] as const;
const closeLibrary = closeWindowWith(() => dockApi.closeClipboardLibraryWindow());

export function ClipboardLibraryWindowRoot({ loadLibrary, LibraryView }: ClipboardLibraryWindowRootProps) {
  useReloadOnEvents(RELOAD_EVENTS, loadLibrary);
  useWindowFocusLoop();
  return <LibraryView isStandaloneWindow onClose={closeLibrary} />;
}

/** The clipboard-library window's view: the library over the page's clipboard store. */
export function ClipboardLibraryWindow() {
  const loadLibrary = useClipboardStore((state) => state.loadLibrary);
  return <ClipboardLibraryWindowRoot loadLibrary={loadLibrary} LibraryView={ClipboardLibraryView} />;
}
