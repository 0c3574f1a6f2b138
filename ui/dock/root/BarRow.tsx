import type { Dispatch, ReactNode } from "react";
import type { DockWindowAction } from "./dockWindowState";

export interface BarRowProps {
  barOnTop: boolean;
  /** Auto-hide is on and the bar is not revealed. */
  hidden: boolean;
  dispatch: Dispatch<DockWindowAction>;
  children: ReactNode;
}

/**
 * The row that centres the bar 0.75rem from its edge. Auto-hidden, it slides 7rem towards the
 * edge and fades out, and a transparent strip along that edge reveals it. Only the bar itself,
 * and what opens from it, takes pointer input.
 */
export function BarRow({ barOnTop, hidden, dispatch, children }: BarRowProps) {
  const slid = barOnTop ? "-translate-y-28" : "translate-y-28";
  return (
    <>
      <div
        className={`pointer-events-none fixed inset-x-0 z-30 flex justify-center transition-all duration-300 ease-out ${
          barOnTop ? "top-3" : "bottom-3"
        } ${hidden ? `opacity-0 [&_*]:pointer-events-none ${slid}` : ""}`}
      >
        <div
          className="pointer-events-auto"
          onMouseEnter={() => dispatch({ type: "reveal-dock" })}
          onMouseLeave={() => dispatch({ type: "conceal-dock" })}
        >
          {children}
        </div>
      </div>
      {hidden && (
        <div
          data-testid="reveal-strip"
          className={`fixed inset-x-0 z-40 h-4 ${barOnTop ? "top-0" : "bottom-0"}`}
          onMouseEnter={() => dispatch({ type: "reveal-dock" })}
        />
      )}
    </>
  );
}
