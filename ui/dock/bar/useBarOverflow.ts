import { useLayoutEffect, useRef, useState, type RefObject } from "react";
import { BAR_MARGIN, itemsOnBar, middleWidth } from "./barOverflow";

interface Fit {
  layoutKey: string;
  shown: number;
}

/** The overflow control's width (w-11). */
export const OVERFLOW_CONTROL_WIDTH = 44;

/**
 * How many of the bar's items (applications, then widgets, by key) stay on the bar; the rest go
 * behind its overflow control. Items are measured where they are drawn (`data-bar-item`, on the
 * bar or in the overflow) and their widths kept; a new set of items, or a new icon size, is first
 * drawn whole on the bar to be measured, before anything is painted.
 */
export function useBarOverflow(bar: RefObject<HTMLElement | null>, appKeys: string[], widgetKeys: string[], iconSize: number): number {
  const total = appKeys.length + widgetKeys.length;
  const layoutKey = `${iconSize}|${appKeys.join(",")}|${widgetKeys.join(",")}`;
  const [fit, setFit] = useState<Fit | null>(null);
  // A fit measured for other items or another icon size no longer holds: all are drawn.
  const shownBy = (measured: Fit | null) => (measured?.layoutKey === layoutKey ? measured.shown : total);
  const shown = shownBy(fit);
  const widths = useRef(new Map<string, number>());
  const drawn = useRef({ shown, appKeys, widgetKeys });
  drawn.current = { shown, appKeys, widgetKeys };

  useLayoutEffect(() => {
    const element = bar.current;
    if (!element) return;
    const measure = () => {
      for (const item of element.querySelectorAll<HTMLElement>("[data-bar-item]")) {
        if (item.offsetWidth > 0) widths.current.set(item.dataset.barItem!, item.offsetWidth);
      }
      const { shown: now, appKeys: apps, widgetKeys: widgets } = drawn.current;
      const known = {
        apps: apps.map((key) => widths.current.get(key) ?? 0),
        widgets: widgets.map((key) => widths.current.get(key) ?? 0),
      };
      // The bar's own parts (workspaces, separators, settings, grip, padding) keep their width.
      const fixed = element.offsetWidth - middleWidth(known, now, OVERFLOW_CONTROL_WIDTH);
      const next = itemsOnBar(known, fixed, window.innerWidth - 2 * BAR_MARGIN, OVERFLOW_CONTROL_WIDTH, iconSize);
      // Unchanged, the bar is not drawn again: on its first drawing every item usually fits.
      setFit((old) => (shownBy(old) === next ? old : { layoutKey, shown: next }));
    };
    measure();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(measure) : undefined;
    observer?.observe(element);
    window.addEventListener("resize", measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener("resize", measure);
    };
  }, [bar, layoutKey, iconSize, shown, total]);

  return shown;
}
