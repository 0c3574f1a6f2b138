import { useEffect, useRef, useState, type DragEvent, type MouseEvent, type ReactNode } from "react";
import { useDockStore } from "../../bridge/dockStore";
import type { PinnedApp } from "../../bridge/records";
import { useNoLayerAbove } from "../../bridge/floatingLayer";
import { useFitCard } from "../../bridge/useFitCard";
import { pinnedAppIcon } from "./pinnedAppIcons";
import { findRunningWindow } from "./windowMatchesApp";
import { WindowPreviewPopover } from "./WindowPreviewPopover";

export interface PinnedAppButtonProps {
  app: PinnedApp;
  index: number;
  activeColor: string;
  onContextMenu: (event: MouseEvent, app: PinnedApp) => void;
  onDragStart: (event: DragEvent, index: number) => void;
  onDragOver: (event: DragEvent) => void;
  onDrop: (event: DragEvent, index: number) => void;
  /** Moves the application from one position to another (Alt with an arrow key). */
  onMove: (from: number, to: number) => void;
}

const LAUNCH_BOUNCE_MS = 800;

/** What a button shows on hover, centred on it and kept inside the window. */
function ButtonCard({ barOnTop, placement, children }: { barOnTop: boolean; placement: string; children: ReactNode }) {
  const card = useRef<HTMLDivElement>(null);
  useFitCard(card, barOnTop);
  return (
    <div ref={card} className={`absolute left-1/2 z-10 -translate-x-1/2 ${placement}`}>
      {children}
    </div>
  );
}

/** One pinned application: brings its window forward when it runs, starts it otherwise. */
export function PinnedAppButton({ app, index, activeColor, onContextMenu, onDragStart, onDragOver, onDrop, onMove }: PinnedAppButtonProps) {
  const [hovered, setHovered] = useState(false);
  const [launching, setLaunching] = useState(false);
  const iconSize = useDockStore((state) => state.iconSize);
  const barOnTop = useDockStore((state) => state.barPosition === "top");
  const runningWindow = useDockStore((state) => findRunningWindow(state.openWindows, app));
  const { launchApp, focusWindow, closeWindow } = useDockStore.getState();
  const appIsActive = runningWindow !== undefined || app.is_running;
  // The card and the name yield to any popover or menu open over the bar.
  const showHover = useNoLayerAbove() && hovered;

  const launchTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(launchTimer.current), []);

  const onClick = () => {
    setLaunching(true);
    clearTimeout(launchTimer.current);
    launchTimer.current = setTimeout(() => setLaunching(false), LAUNCH_BOUNCE_MS);
    if (runningWindow) void focusWindow(runningWindow.id);
    else void launchApp(app.exec_path);
  };

  const Icon = pinnedAppIcon(app.icon_name);
  // Cards open on the side of the bar that lies inside the window.
  const cardPlacement = barOnTop ? "top-full pt-4" : "bottom-full pb-4";

  return (
    <div
      className="relative flex justify-center"
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
        onContextMenu(event, app);
      }}
    >
      <button
        type="button"
        aria-label={app.name}
        draggable
        onClick={onClick}
        onDragStart={(event) => onDragStart(event, index)}
        onDragOver={onDragOver}
        onDrop={(event) => onDrop(event, index)}
        aria-keyshortcuts="Alt+ArrowLeft Alt+ArrowRight"
        onKeyDown={(event) => {
          const step = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
          if (!event.altKey || event.ctrlKey || event.shiftKey || event.metaKey || step === undefined) return;
          event.preventDefault();
          onMove(index, index + step);
        }}
        style={{ width: iconSize, height: iconSize }}
        className={`flex items-center justify-center rounded-2xl border border-white/25 bg-gradient-to-b from-white/20 to-white/5 backdrop-blur-md transition-all duration-300 hover:from-white/30 hover:to-white/10 ${
          launching ? "animate-bounce" : "hover:-translate-y-2 hover:scale-110 active:scale-90"
        }`}
      >
        <Icon size={Math.round(iconSize * 0.5)} className="text-white" />
      </button>
      {appIsActive && (
        <span
          data-testid="running-dot"
          className="absolute left-1/2 top-full mt-1 h-1.5 w-1.5 -translate-x-1/2 rounded-full"
          style={{ backgroundColor: activeColor }}
        />
      )}
      {showHover &&
        (appIsActive ? (
          <ButtonCard barOnTop={barOnTop} placement={cardPlacement}>
            <WindowPreviewPopover
              appName={app.name}
              windowInfo={runningWindow}
              onFocus={() => runningWindow && void focusWindow(runningWindow.id)}
              onCloseWindow={() => runningWindow && void closeWindow(runningWindow.id)}
            />
          </ButtonCard>
        ) : (
          <ButtonCard barOnTop={barOnTop} placement={`pointer-events-none ${barOnTop ? "top-full pt-5" : "bottom-full pb-5"}`}>
            <span role="tooltip" className="block whitespace-nowrap rounded-lg bg-black/85 px-2 py-1 text-[11px] text-white">
              {app.name}
            </span>
          </ButtonCard>
        ))}
    </div>
  );
}
