import { resolveView, type ViewName } from "../bridge/resolveView";
import { DockWindowApp } from "../dock";
import { SettingsWindowRoot } from "./SettingsWindowRoot";

function WindowRoot({ view }: { view: ViewName }) {
  switch (view) {
    case "settings":
      return <SettingsWindowRoot />;
    case "clipboard-library":
      // ClipboardLibraryWindowRoot draws here with the clipboard store's loadLibrary and the
      // library view, which the clipboard feature provides.
      return null;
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
