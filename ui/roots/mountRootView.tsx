import { StrictMode, type ComponentType } from "react";
import { createRoot } from "react-dom/client";
import { dockApi } from "../bridge/dockApi";
import type { ViewName } from "../bridge/resolveView";
import { RootView } from "./RootView";

/** Draws the window's view into the page's root, in place of whatever the page showed before React. */
export function mountRootView(view: ViewName, View: ComponentType): void {
  // A window shown as a browser page is titled by its page: take the window's own title.
  void dockApi.getWindowTitle().then((title) => {
    if (title) document.title = title;
  });
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <RootView view={view} View={View} />
    </StrictMode>,
  );
}
