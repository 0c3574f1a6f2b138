import type { ReactNode } from "react";

/** One application or widget of the bar, measured where it is drawn; it never shrinks. */
export function BarItem({ itemKey, children }: { itemKey: string; children: ReactNode }) {
  return (
    <div data-bar-item={itemKey} className="flex shrink-0 items-center">
      {children}
    </div>
  );
}
