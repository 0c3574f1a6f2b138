// Draws the clipboard views that live in the dock window (the widget with its popover, and the
// quick-paste overlay) on a plain page outside the shell, for the end-to-end pictures of them.
import { createRoot } from "react-dom/client";
import { ClipboardWidget, QuickPasteOverlay } from "../../clipboard";
import "../../roots/index.css";

const DESKTOP = { position: "fixed", inset: 0, background: "linear-gradient(135deg, #1e293b, #0f172a 60%, #312e81)" } as const;
const BAR_ROW = { position: "fixed", left: 0, right: 0, bottom: 12, display: "flex", justifyContent: "center" } as const;
const BAR = { padding: 8, borderRadius: 20, background: "rgba(23, 23, 23, 0.8)", border: "1px solid rgba(255,255,255,0.1)" };

function Harness() {
  const overlay = new URLSearchParams(window.location.search).get("show") === "overlay";
  return (
    <>
      <div style={DESKTOP} />
      <div style={BAR_ROW}>
        <div style={BAR}>
          <ClipboardWidget />
        </div>
      </div>
      {overlay && <QuickPasteOverlay isOpen onClose={() => document.body.setAttribute("data-overlay-closed", "true")} />}
    </>
  );
}

createRoot(document.getElementById("root")!).render(<Harness />);
