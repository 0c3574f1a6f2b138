import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { installShellContext } from "../shell/context";
import "./index.css";

const shell = installShellContext();

// Which view this window shows; the views themselves come with the interface's own modules.
function RootView() {
  const label = shell?.label;
  const query = new URLSearchParams(window.location.search).get("view");
  const view =
    label === "settings" || label === "clipboard-library"
      ? label
      : query === "settings" || query === "clipboard-library"
        ? query
        : "main";
  return (
    <div className="p-4 text-slate-100" data-view={view}>
      {view}
    </div>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RootView />
  </StrictMode>,
);
