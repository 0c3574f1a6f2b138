import { useEffect, type RefObject } from "react";

/**
 * Notes where the focus was as `container` opened; when it closes, the focus goes back there
 * instead of vanishing with it, unless it has moved on to something else meanwhile.
 */
export function useFocusReturn(container: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const box = container.current;
    return () => {
      if (previous?.isConnected && (document.activeElement === document.body || box?.contains(document.activeElement))) {
        previous.focus();
      }
    };
  }, [container]);
}
