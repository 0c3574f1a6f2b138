import { useRef, type DragEvent, type MouseEvent } from "react";
import { dockApi } from "../../bridge/dockApi";
import { useDockStore } from "../../bridge/dockStore";
import type { PinnedApp } from "../../bridge/records";
import { selectActiveWorkspace } from "../activeWorkspace";
import { barShadow, barThemeClasses } from "./barTheme";
import { DockWidgetView } from "./DockWidgetView";
import { DragHandle } from "./DragHandle";
import { controlSide, smallSide } from "./iconMetrics";
import { PinnedAppButton } from "./PinnedAppButton";
import { SettingsButton } from "./SettingsButton";
import { useBarPolling } from "./useBarPolling";
import { WorkspaceSwitcher } from "./WorkspaceSwitcher";

export interface DockBarProps {
  onOpenSettings?: () => void;
  onAppContextMenu: (event: MouseEvent, app: PinnedApp) => void;
  onDockContextMenu: (event: MouseEvent) => void;
}

function Separator({ height }: { height: number }) {
  return <div className="w-px shrink-0 bg-white/15" style={{ height }} />;
}

/** The bar: workspaces, the active workspace's applications and widgets, settings and the grip. */
export function DockBar({ onOpenSettings, onAppContextMenu, onDockContextMenu }: DockBarProps) {
  useBarPolling();
  const workspace = useDockStore(selectActiveWorkspace);
  const theme = useDockStore((state) => state.theme);
  const iconSize = useDockStore((state) => state.iconSize);
  const reorderApps = useDockStore((state) => state.reorderApps);

  // The position of the application being dragged, for the drag in progress only.
  const dragFromIndex = useRef<number | null>(null);

  if (!workspace) return null;
  const separatorHeight = smallSide(iconSize);

  const onDrop = (event: DragEvent, toIndex: number) => {
    event.preventDefault();
    const fromIndex = dragFromIndex.current;
    dragFromIndex.current = null;
    if (fromIndex !== null && fromIndex !== toIndex) reorderApps(fromIndex, toIndex);
  };

  return (
    <div
      data-dock-bar
      className={`flex items-center gap-2.5 rounded-3xl border px-4 py-2 transition-colors duration-300 hover:border-white/30 ${barThemeClasses(theme)}`}
      style={{ boxShadow: barShadow(workspace.color) }}
      onMouseDown={(event) => {
        if (event.button === 0 && event.target === event.currentTarget) void dockApi.startDragWindow();
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        onDockContextMenu(event);
      }}
    >
      <WorkspaceSwitcher />
      <Separator height={separatorHeight} />
      <div className="flex items-center gap-2" onDragEnd={() => (dragFromIndex.current = null)}>
        {workspace.pinned_apps.map((app, index) => (
          <PinnedAppButton
            key={app.id}
            app={app}
            index={index}
            activeColor={workspace.color}
            onContextMenu={onAppContextMenu}
            onDragStart={(event, from) => {
              dragFromIndex.current = from;
              event.dataTransfer.effectAllowed = "move";
            }}
            onDragOver={(event) => event.preventDefault()}
            onDrop={onDrop}
          />
        ))}
      </div>
      {workspace.widgets.length > 0 && (
        <>
          <Separator height={separatorHeight} />
          <div className="flex items-center gap-2">
            {workspace.widgets.map((widget) => (
              <DockWidgetView key={widget.id} widget={widget} />
            ))}
          </div>
        </>
      )}
      {onOpenSettings && (
        <>
          <Separator height={separatorHeight} />
          <SettingsButton side={controlSide(iconSize)} onOpenSettings={onOpenSettings} />
        </>
      )}
      <DragHandle height={controlSide(iconSize)} />
    </div>
  );
}
