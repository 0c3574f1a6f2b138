// Which of the bar's items stay on it and which go behind its overflow control. Text is never
// drawn smaller to make the bar fit: what does not fit in the window moves, from the end, into
// the overflow, where every item keeps its own size.

/** Room between the bar and the window's left and right edges, as at its own edge. */
export const BAR_MARGIN = 12;
/** Space between two applications, or two widgets (gap-2). */
export const ITEM_GAP = 8;
/** Space between the bar's parts (gap-2.5), and the separator line's width. */
export const PART_GAP = 10;
export const SEPARATOR = 1;
/**
 * Widgets are 48 px tiles whose text cannot shrink: with icons smaller than this the bar is as
 * low as its icons and the widgets open from the overflow control.
 */
export const WIDGETS_MIN_ICON_SIZE = 32;

export interface BarItemWidths {
  apps: number[];
  widgets: number[];
}

const rowWidth = (widths: number[]) => (widths.length === 0 ? 0 : widths.reduce((sum, width) => sum + width, 0) + ITEM_GAP * (widths.length - 1));

/**
 * Width of the bar's variable middle with the first `shown` items on it (applications first,
 * then widgets): the applications' row, the separator and widgets' row when a widget is shown,
 * and the overflow control when anything is left out.
 */
export function middleWidth({ apps, widgets }: BarItemWidths, shown: number, overflowControl: number): number {
  const shownApps = apps.slice(0, shown);
  const shownWidgets = widgets.slice(0, Math.max(0, shown - apps.length));
  let width = rowWidth(shownApps);
  if (shownWidgets.length > 0) width += PART_GAP + SEPARATOR + PART_GAP + rowWidth(shownWidgets);
  if (shown < apps.length + widgets.length) width += PART_GAP + overflowControl;
  return width;
}

/**
 * How many items the bar holds: all of them when they fit in `room` beside the bar's fixed
 * parts (`fixed` px), otherwise as many as fit with the overflow control; widgets only when the
 * icons are large enough for them.
 */
export function itemsOnBar(widths: BarItemWidths, fixed: number, room: number, overflowControl: number, iconSize: number): number {
  const total = iconSize < WIDGETS_MIN_ICON_SIZE ? widths.apps.length : widths.apps.length + widths.widgets.length;
  for (let shown = total; shown > 0; shown--) {
    if (fixed + middleWidth(widths, shown, overflowControl) <= room) return shown;
  }
  return 0;
}
