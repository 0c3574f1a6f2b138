// Where the dock window's menus and cards go: always inside the window, and a menu never under
// the pointer that opened it (a click right after the right-click must not hit one of its items).

export interface Size {
  width: number;
  height: number;
}

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** Room kept free between a menu or card and the window's edges. */
export const WINDOW_MARGIN = 8;
/** Room between the pointer and the menu it opened. */
const POINTER_GAP = 4;

const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(value, Math.max(low, high)));

/**
 * A menu opened at the pointer: to its right and above it, below it when there is no room above,
 * beside it when neither fits; moved left at the window's right edge. Only a menu larger than the
 * window can cover the pointer.
 */
export function placeMenu(pointer: { x: number; y: number }, menu: Size, view: Size): { left: number; top: number } {
  const lowest = view.height - WINDOW_MARGIN - menu.height;
  const above = pointer.y - POINTER_GAP - menu.height;
  const below = pointer.y + POINTER_GAP;
  const left = clamp(pointer.x, WINDOW_MARGIN, view.width - WINDOW_MARGIN - menu.width);
  if (above >= WINDOW_MARGIN) return { left, top: above };
  if (below <= lowest) return { left, top: below };
  const right = pointer.x + POINTER_GAP;
  const beside = right + menu.width <= view.width - WINDOW_MARGIN ? right : pointer.x - POINTER_GAP - menu.width;
  return { left: clamp(beside, WINDOW_MARGIN, view.width - WINDOW_MARGIN - menu.width), top: clamp(above, WINDOW_MARGIN, lowest) };
}

/**
 * A card that hangs from its anchor (the bar side): how far to move it sideways to bring it inside
 * the window, and how tall it may be so that its far edge stays inside too. `growsDown` is true
 * for a card below a top bar, whose top edge is the anchored one.
 *
 * A card anchored away from the bar (a widget's in the bar's overflow, in a short window) with
 * room for less than half its content beyond its anchor slides towards the bar, by `slide`
 * pixels: over what lies between, its own tile included, as far as its content needs but never
 * nearer than the margin to the bar's edge `barEdge`. A card that shows half its content stays
 * where it is, off its tile (a second click on the tile closes it).
 */
export function fitCard(card: Box, view: Size, growsDown: boolean, barEdge?: number): { shiftX: number; slide: number; maxHeight: number } {
  let shiftX = 0;
  if (card.right > view.width - WINDOW_MARGIN) shiftX = view.width - WINDOW_MARGIN - card.right;
  if (card.left + shiftX < WINDOW_MARGIN) shiftX = WINDOW_MARGIN - card.left;
  const room = growsDown ? view.height - WINDOW_MARGIN - card.top : card.bottom - WINDOW_MARGIN;
  const towardsBar = barEdge === undefined ? 0 : growsDown ? card.top - WINDOW_MARGIN - barEdge : barEdge - WINDOW_MARGIN - card.bottom;
  const height = card.bottom - card.top;
  const slide = 2 * room < height ? clamp(height - room, 0, towardsBar) : 0;
  return { shiftX, slide, maxHeight: Math.max(0, room + slide) };
}
