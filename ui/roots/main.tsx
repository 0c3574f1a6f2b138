import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { dockApi } from "../bridge/dockApi";
import { RootView } from "./RootView";
import "./index.css";

// A window shown as a browser page is titled by its page: take the window's own title.
void dockApi.getWindowTitle().then((title) => {
  if (title) document.title = title;
});

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RootView />
  </StrictMode>,
);
