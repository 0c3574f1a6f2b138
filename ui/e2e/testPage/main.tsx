// A test-only page of the dock window (never part of the product's script): dock widgets drawn by
// the bar's own widget view on a glass panel like the bar's, so end-to-end tests can drive them
// through the real back end. The query names what the page shows:
//   ?view=widgets    the active workspace's widgets in one row, each marked with data-widget
//   ?view=clipboard  the clipboard widget, and the quick-paste overlay that its page event opens
import { useEffect, useState, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { useDockStore } from "../../bridge/dockStore";
import type { DockWidget } from "../../bridge/records";
import { QuickPasteOverlay } from "../../clipboard";
import { DockWidgetView } from "../../dock/bar/DockWidgetView";
import { OPEN_QUICK_PASTE_EVENT } from "../../dock/root/useDockWindowEvents";
import "../../roots/index.css";

function GlassBar({ testId, children }: { testId: string; children: ReactNode }) {
  return (
    <div style={{ position: "fixed", left: 0, right: 0, bottom: 24, display: "flex", justifyContent: "center" }}>
      <div
        data-testid={testId}
        style={{
          display: "flex",
          alignItems: "center",
          gap: 8,
          padding: "8px 16px",
          borderRadius: 24,
          background: "rgba(0,0,0,0.4)",
          border: "1px solid rgba(255,255,255,0.2)",
          backdropFilter: "blur(40px)",
        }}
      >
        {children}
      </div>
    </div>
  );
}

function WidgetRow() {
  const workspace = useDockStore((state) => state.workspaces.find((w) => w.id === state.activeWorkspaceId));
  useEffect(() => void useDockStore.getState().fetchWorkspaces(), []);
  if (!workspace) return null;
  return (
    <GlassBar testId="widget-row">
      {workspace.widgets.map((widget) => (
        <div key={widget.id} data-widget={widget.widget_type}>
          <DockWidgetView widget={widget} />
        </div>
      ))}
    </GlassBar>
  );
}

const CLIPBOARD_WIDGET: DockWidget = { id: "clipboard-1", widget_type: "clipboard", size: "tile", title: "Clipboard" };

function ClipboardViews() {
  const [quickPasteOpen, setQuickPasteOpen] = useState(false);
  useEffect(() => {
    const open = () => setQuickPasteOpen(true);
    window.addEventListener(OPEN_QUICK_PASTE_EVENT, open);
    return () => window.removeEventListener(OPEN_QUICK_PASTE_EVENT, open);
  }, []);
  return (
    <>
      <GlassBar testId="clipboard-bar">
        <DockWidgetView widget={CLIPBOARD_WIDGET} />
      </GlassBar>
      <QuickPasteOverlay isOpen={quickPasteOpen} onClose={() => setQuickPasteOpen(false)} />
    </>
  );
}

const view = new URLSearchParams(window.location.search).get("view");
createRoot(document.getElementById("root")!).render(view === "clipboard" ? <ClipboardViews /> : <WidgetRow />);
