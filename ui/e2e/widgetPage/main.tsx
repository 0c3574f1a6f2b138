// A test-only page (never part of the product's script): the active workspace's widgets in one
// row at the bottom of the window, on a glass panel like the bar's, so end-to-end tests can drive
// them through the real back end.
import type { ComponentType } from "react";
import { useEffect } from "react";
import { createRoot } from "react-dom/client";
import { useDockStore } from "../../bridge/dockStore";
import {
  AiQuotaWidget,
  ClockWidget,
  DropZoneWidget,
  GitHubContributionsWidget,
  MediaPlayerWidget,
  MiniTerminalWidget,
  PomodoroWidget,
  SystemStatsWidget,
  WeatherWidget,
} from "../../dock/widgets";
import "../../roots/index.css";

const WIDGETS: Record<string, ComponentType> = {
  clock: ClockWidget,
  "system-stats": SystemStatsWidget,
  "media-player": MediaPlayerWidget,
  pomodoro: PomodoroWidget,
  "drop-zone": DropZoneWidget,
  weather: WeatherWidget,
  github: GitHubContributionsWidget,
  terminal: MiniTerminalWidget,
  pet: MiniTerminalWidget,
  "ai-quota": AiQuotaWidget,
};

function WidgetRow() {
  const workspace = useDockStore((state) => state.workspaces.find((w) => w.id === state.activeWorkspaceId));
  useEffect(() => void useDockStore.getState().fetchWorkspaces(), []);
  if (!workspace) return null;
  return (
    <div style={{ position: "fixed", left: 0, right: 0, bottom: 24, display: "flex", justifyContent: "center" }}>
      <div
        data-testid="widget-row"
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
        {workspace.widgets.map((widget) => {
          const Widget = WIDGETS[widget.widget_type];
          return Widget ? (
            <div key={widget.id} data-widget={widget.widget_type}>
              <Widget />
            </div>
          ) : null;
        })}
      </div>
    </div>
  );
}

createRoot(document.getElementById("root")!).render(<WidgetRow />);
