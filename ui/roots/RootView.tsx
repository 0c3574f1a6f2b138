import { lazy, Suspense, type ReactNode } from "react";
import { resolveView, type ViewName } from "../bridge/resolveView";
import { LoadingScreen } from "../dock/root/LoadingScreen";
import { loadWindowView } from "./windowViews";

const lazyView = (view: ViewName) => lazy(() => loadWindowView(view).then((View) => ({ default: View })));
const VIEWS = { main: lazyView("main"), settings: lazyView("settings"), "clipboard-library": lazyView("clipboard-library") };

// Until its view has loaded, the dock's page says it is loading, as it does until its configuration
// is in; the other windows show nothing yet.
const WHILE_LOADING: Record<ViewName, ReactNode> = { main: <LoadingScreen />, settings: null, "clipboard-library": null };

/** Draws the view of this window. The wrapper makes no box of its own. */
export function RootView({ view = resolveView() }: { view?: ViewName }) {
  const View = VIEWS[view];
  return (
    <div className="contents" data-view={view}>
      <Suspense fallback={WHILE_LOADING[view]}>
        <View />
      </Suspense>
    </div>
  );
}
