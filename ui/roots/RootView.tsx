import { resolveView, type ViewName } from "../bridge/resolveView";
import { ClipboardLibraryView, useClipboardStore } from "../clipboard";
import { DockWindowApp } from "../dock";
import { ClipboardLibraryWindowRoot } from "./ClipboardLibraryWindowRoot";
import { SettingsWindowRoot } from "./SettingsWindowRoot";

function WindowRoot({ view }: { view: ViewName }) {
  const loadLibrary = useClipboardStore((state) => state.loadLibrary);
  switch (view) {
    case "settings":
      return <SettingsWindowRoot />;
    case "clipboard-library":
      return <ClipboardLibraryWindowRoot loadLibrary={loadLibrary} LibraryView={ClipboardLibraryView} />;
    default:
      return <DockWindowApp />;
  }
}

/** Draws the view of this window. The wrapper makes no box of its own. */
export function RootView({ view = resolveView() }: { view?: ViewName }) {
  return (
    <div className="contents" data-view={view}>
      <WindowRoot view={view} />
    </div>
  );
}
