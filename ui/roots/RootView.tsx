import { lazy, Suspense, type ComponentType, type ReactNode } from "react";
import { resolveView, type ViewName } from "../bridge/resolveView";
import { LoadingScreen } from "../dock/root/LoadingScreen";

interface WindowView {
  View: ComponentType;
  /** What the page shows while the view's code loads. */
  whileLoading: ReactNode;
}

// Each window's view is a chunk of its own that only the page showing it loads: the dock's page
// parses no settings or library code, the other two no dock code. The dock's page says it is
// loading at once, as it does until its configuration is in.
const VIEWS: Record<ViewName, WindowView> = {
  main: {
    View: lazy(() => import("../dock").then((module) => ({ default: module.DockWindowApp }))),
    whileLoading: <LoadingScreen />,
  },
  settings: {
    View: lazy(() => import("./SettingsWindowRoot").then((module) => ({ default: module.SettingsWindowRoot }))),
    whileLoading: null,
  },
  "clipboard-library": {
    View: lazy(() => import("./ClipboardLibraryWindowRoot").then((module) => ({ default: module.ClipboardLibraryWindow }))),
    whileLoading: null,
  },
};

/** Draws the view of this window. The wrapper makes no box of its own. */
export function RootView({ view = resolveView() }: { view?: ViewName }) {
  const { View, whileLoading } = VIEWS[view];
  return (
    <div className="contents" data-view={view}>
      <Suspense fallback={whileLoading}>
        <View />
      </Suspense>
    </div>
  );
}
