import { useLayoutEffect, useRef, useState, type DragEvent, type MouseEvent, type ReactNode } from "react";
import { dockApi } from "../../bridge/dockApi";
import { useDockStore } from "../../bridge/dockStore";
import type { PinnedApp } from "../../bridge/records";
import { selectActiveWorkspace } from "../activeWorkspace";
import { BarItem } from "./BarItem";
import { BarOverflow, type OverflowItem } from "./BarOverflow";
import { barShadow, barThemeClasses } from "./barTheme";
import { DockWidgetView, hasWidgetView } from "./DockWidgetView";
import { DragHandle } from "./DragHandle";
import { controlSide, smallSide } from "./iconMetrics";
import { PinnedAppButton } from "./PinnedAppButton";
import { SettingsButton } from "./SettingsButton";
import { useBarOverflow } from "./useBarOverflow";
import { useBarPolling } from "./useBarPolling";
import { WorkspaceSwitcher } from "./WorkspaceSwitcher";

export interface DockBarProps {
  onOpenSettings?: () => void;
  onAppContextMenu: (event: MouseEvent, app: PinnedApp) => void;
  onDockContextMenu: (event: MouseEvent) => void;
}

/**
 * The id of the app that `movedId` goes before to take the place of the app at `to` in `apps`
 * (null: the end). Saved by ids, the move lands where the user put it in the configuration as
 * stored, whatever other windows changed meanwhile.
 */
function placeBefore(apps: PinnedApp[], movedId: string, to: number): string | null {
  return apps.filter((app) => app.id !== movedId)[to]?.id ?? null;
}

function Separator({ height }: { height: number }) {
  return <div className="w-px shrink-0 bg-white/15" style={{ height }} />;
}

function Row({ items }: { items: OverflowItem[] }) {
  return (
    <div className="flex items-center gap-2">
      {items.map((item) => (
        <BarItem key={item.key} itemKey={item.key}>
          {item.node}
        </BarItem>
      ))}
    </div>
  );
}

/**
 * The bar: workspaces, the active workspace's applications and widgets, settings and the grip.
 * What does not fit in the window waits behind the overflow control at the bar's end.
 */
export function DockBar({ onOpenSettings, onAppContextMenu, onDockContextMenu }: DockBarProps) {
  useBarPolling();
  const workspace = useDockStore(selectActiveWorkspace);
  const theme = useDockStore((state) => state.theme);
  const iconSize = useDockStore((state) => state.iconSize);
  const barOnTop = useDockStore((state) => state.barPosition === "top");
  const reorderApps = useDockStore((state) => state.reorderApps);

  // The application being dragged, for the drag in progress only.
  const draggedAppId = useRef<string | null>(null);
  const bar = useRef<HTMLDivElement>(null);
  const apps = workspace?.pinned_apps ?? [];
  // A widget of a type the bar does not know takes no place on it.
  const widgets = (workspace?.widgets ?? []).filter(hasWidgetView);
  const shown = useBarOverflow(
    bar,
    apps.map((app) => `app:${app.id}`),
    widgets.map((widget) => `widget:${widget.id}`),
    iconSize,
  );

  // Moving an application with the keyboard keeps the focus on it and says where it went.
  const [announcement, setAnnouncement] = useState("");
  const movedAppId = useRef<string | null>(null);
  useLayoutEffect(() => {
    const id = movedAppId.current;
    movedAppId.current = null;
    if (id) bar.current?.querySelector<HTMLElement>(`[data-bar-item="app:${CSS.escape(id)}"] button`)?.focus();
  }, [apps]);

  if (!workspace) return null;
  const separatorHeight = smallSide(iconSize);
  const themeClasses = barThemeClasses(theme);

  const onDrop = (event: DragEvent, toIndex: number) => {
    event.preventDefault();
    const movedId = draggedAppId.current;
    draggedAppId.current = null;
    if (movedId !== null && apps[toIndex]?.id !== movedId) reorderApps(movedId, placeBefore(apps, movedId, toIndex));
  };

  const onMove = (from: number, to: number) => {
    if (to < 0 || to >= apps.length) return;
    const moved = apps[from];
    movedAppId.current = moved.id;
    reorderApps(moved.id, placeBefore(apps, moved.id, to));
    setAnnouncement(`${moved.name} movido para a posição ${to + 1} de ${apps.length}`);
  };

  const appItems: OverflowItem[] = apps.map((app, index) => ({
    key: `app:${app.id}`,
    node: (
      <PinnedAppButton
        app={app}
        index={index}
        activeColor={workspace.color}
        onContextMenu={onAppContextMenu}
        onDragStart={(event, from) => {
          draggedAppId.current = apps[from].id;
          event.dataTransfer.effectAllowed = "move";
        }}
        onDragOver={(event) => event.preventDefault()}
        onDrop={onDrop}
        onMove={onMove}
      />
    ),
  }));
  const widgetItems: OverflowItem[] = widgets.map((widget) => ({
    key: `widget:${widget.id}`,
    node: <DockWidgetView widget={widget} />,
  }));
  const items = [...appItems, ...widgetItems];
  const barWidgets = widgetItems.slice(0, Math.max(0, shown - appItems.length));
  const overflow: ReactNode = items.length > shown && (
    <BarOverflow items={items.slice(shown)} side={controlSide(iconSize)} barOnTop={barOnTop} themeClasses={themeClasses} />
  );

  return (
    <div
      ref={bar}
      data-dock-bar
      className={`flex items-center gap-2.5 rounded-3xl border px-4 py-2 transition-colors duration-300 hover:border-white/30 ${themeClasses}`}
      style={{ boxShadow: barShadow(workspace.color) }}
      onMouseDown={(event) => {
        if (event.button === 0 && event.target === event.currentTarget) void dockApi.startDragWindow();
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        onDockContextMenu(event);
      }}
      onDragEnd={() => (draggedAppId.current = null)}
    >
      <WorkspaceSwitcher />
      <Separator height={separatorHeight} />
      <Row items={appItems.slice(0, shown)} />
      {barWidgets.length > 0 && (
        <>
          <Separator height={separatorHeight} />
          <Row items={barWidgets} />
        </>
      )}
      {overflow}
      {onOpenSettings && (
        <>
          <Separator height={separatorHeight} />
          <SettingsButton side={controlSide(iconSize)} onOpenSettings={onOpenSettings} />
        </>
      )}
      <DragHandle height={controlSide(iconSize)} />
      <p aria-live="polite" className="sr-only">
        {announcement}
      </p>
    </div>
  );
}
