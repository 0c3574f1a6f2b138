// A test-only page (never part of the product's script): the clipboard widget on a glass panel
// like the bar's, and the quick-paste overlay, which the dock window hosts, with the page event
// that opens it, so end-to-end tests can drive them through the real back end.
import { useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { ClipboardWidget, QuickPasteOverlay } from "../../clipboard";
import "../../roots/index.css";

const BAR_ROW = { position: "fixed", left: 0, right: 0, bottom: 12, display: "flex", justifyContent: "center" } as const;
const BAR = { padding: 8, borderRadius: 20, background: "rgba(0,0,0,0.4)", border: "1px solid rgba(255,255,255,0.2)" };

function ClipboardViews() {
  const [quickPasteOpen, setQuickPasteOpen] = useState(false);
  useEffect(() => {
    const open = () => setQuickPasteOpen(true);
    window.addEventListener("open-quick-paste", open);
    return () => window.removeEventListener("open-quick-paste", open);
  }, []);
  return (
    <>
      <div style={BAR_ROW}>
        <div style={BAR}>
          <ClipboardWidget />
        </div>
      </div>
      <QuickPasteOverlay isOpen={quickPasteOpen} onClose={() => setQuickPasteOpen(false)} />
    </>
  );
}

createRoot(document.getElementById("root")!).render(<ClipboardViews />);
