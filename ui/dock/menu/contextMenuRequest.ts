import type { PinnedApp } from "../../bridge/records";

/** What a right-click asks for; `x` and `y` are the pointer's position in page pixels. */
export type ContextMenuRequest = { type: "app"; app: PinnedApp; x: number; y: number } | { type: "dock"; x: number; y: number };

const MENU_ROOM = 200;
const MENU_RISE = 140;
const MENU_MARGIN = 10;

/** Opens up and to the right of the pointer, kept inside the window. */
export function menuPlacement(x: number, y: number, windowWidth: number): { left: number; top: number } {
  return { left: Math.min(x, windowWidth - MENU_ROOM), top: Math.max(MENU_MARGIN, y - MENU_RISE) };
}
