import type { ComponentType } from "react";
import type { ViewName } from "../bridge/resolveView";

/** Draws the view of this window, loaded by `loadWindowView`. The wrapper makes no box of its own. */
export function RootView({ view, View }: { view: ViewName; View: ComponentType }) {
  return (
    <div className="contents" data-view={view}>
      <View />
    </div>
  );
}
