import { GripVertical } from "lucide-react";
import { dockApi } from "../../bridge/dockApi";

/** Moves the dock window while the primary button is held on it. */
export function DragHandle({ height }: { height: number }) {
  return (
    <div
      title="Clique e segure para arrastar o Dock para outro local ou monitor"
      onMouseDown={(event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        event.stopPropagation();
        void dockApi.startDragWindow();
      }}
      style={{ height }}
      className="flex cursor-grab items-center text-white/40 transition-colors hover:text-white active:cursor-grabbing"
    >
      <GripVertical size={16} />
    </div>
  );
}
