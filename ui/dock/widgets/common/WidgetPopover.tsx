import { useRef, type ReactNode } from "react";
import { useDockStore } from "../../../bridge/dockStore";
import { useFitCard } from "../../../bridge/useFitCard";
import { useFocusReturn } from "../../../bridge/useFocusReturn";
import { keepClickInside } from "./tileClasses";

interface WidgetPopoverProps {
  /** Width class, such as "w-64". */
  width: string;
  /** Lines the popover's right edge up with the tile's instead of centring it. */
  alignRight?: boolean;
  children: ReactNode;
}

/**
 * The card a widget opens. It stands 4rem from the tile's bar-side edge, above a bottom bar and
 * below a top bar (where the space above the bar lies outside the dock window), moved and cut
 * short as needed to stay inside the window (from the bar's overflow it may slide towards the bar
 * for room); what does not fit then scrolls inside it. Closed with the focus inside (Escape), it
 * hands the focus back to its tile.
 */
export function WidgetPopover({ width, alignRight = false, children }: WidgetPopoverProps) {
  const opensBelow = useDockStore((state) => state.barPosition === "top");
  const card = useRef<HTMLDivElement>(null);
  useFitCard(card, opensBelow);
  useFocusReturn(card);
  const vertical = opensBelow ? "top-16" : "bottom-16";
  const horizontal = alignRight ? "right-0" : "left-1/2 -translate-x-1/2";
  return (
    <div
      ref={card}
      onClick={keepClickInside}
      className={`absolute z-50 ${vertical} ${horizontal} ${width} cursor-default overflow-y-auto rounded-2xl border border-white/20 bg-neutral-900/95 p-4 text-left text-white shadow-2xl backdrop-blur-2xl`}
    >
      {children}
    </div>
  );
}
