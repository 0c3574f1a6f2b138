import { useLayoutEffect, useState, type CSSProperties, type RefObject } from "react";

/** Room between the bar and the window's left and right edges, as at its own edge. */
const BAR_MARGIN = 12;

/** The factor that brings a bar of the given width inside a window of the given width. */
export function barScale(barWidth: number, windowWidth: number): number {
  if (barWidth <= 0) return 1;
  return Math.min(1, Math.max(0, windowWidth - 2 * BAR_MARGIN) / barWidth);
}

/**
 * Keeps the whole bar inside the window: a bar wider than the window (many widgets and
 * applications, large icons) is drawn smaller, as a whole, towards its edge of the window, so
 * every item stays on it and within reach. `bar` is the box that holds the bar and takes its
 * pointer input, so what takes input shrinks with what is drawn. Returns that box's style.
 */
export function useFitBar(bar: RefObject<HTMLElement | null>, barOnTop: boolean): CSSProperties | undefined {
  const [scale, setScale] = useState(1);
  useLayoutEffect(() => {
    const element = bar.current;
    if (!element) return;
    // The layout width, which the scale itself does not change.
    const measure = () => setScale(barScale(element.offsetWidth, window.innerWidth));
    measure();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(measure) : undefined;
    observer?.observe(element);
    window.addEventListener("resize", measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener("resize", measure);
    };
  }, [bar]);
  if (scale >= 1) return undefined;
  return { transform: `scale(${scale})`, transformOrigin: barOnTop ? "center top" : "center bottom" };
}
