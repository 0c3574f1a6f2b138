import { useEffect } from "react";
import { tabbables } from "./focusables";

/**
 * In a window of its own, Tab after the last control comes back to the first, and Shift+Tab
 * before the first goes to the last: the focus never leaves the controls for the page itself,
 * where no focus ring shows. Dialogs keep their own round.
 */
export function useWindowFocusLoop(): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Tab" || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      const active = document.activeElement;
      if (active instanceof Element && active.closest('[role="dialog"]')) return;
      const stops = tabbables(document.body);
      if (stops.length === 0) return;
      const at = stops.indexOf(active as HTMLElement);
      const onPage = active === null || active === document.body;
      const wrapTo = event.shiftKey
        ? onPage || at === 0 ? stops[stops.length - 1] : undefined
        : onPage || at === stops.length - 1 ? stops[0] : undefined;
      if (!wrapTo) return;
      event.preventDefault();
      wrapTo.focus();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
