import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";

function RootView() {
  const view = new URLSearchParams(window.location.search).get("view") ?? "main";
  return <div className="p-4 text-slate-100">{view}</div>;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RootView />
  </StrictMode>,
);
