import { useLayoutEffect, type RefObject } from "react";
import { fitCard } from "./placement";

/**
 * Keeps a card that opens from the bar inside the window (see fitCard): moved sideways at the
 * window's edges, no taller than the room between its anchor and the far edge (its content then
 * scrolls), and slid towards the bar (the `data-dock-bar` box around it) when it opens away from
 * the bar's edge with too little room. Measured in the window's pixels, so a scaled bar's cards
 * fit too.
 */
export function useFitCard(card: RefObject<HTMLElement | null>, growsDown: boolean): void {
  useLayoutEffect(() => {
    const fit = () => {
      const element = card.current;
      if (!element) return;
      element.style.translate = "";
      element.style.maxHeight = "";
      const box = element.getBoundingClientRect();
      const bar = element.closest("[data-dock-bar]")?.getBoundingClientRect();
      const scale = element.offsetWidth > 0 ? box.width / element.offsetWidth : 1;
      const view = { width: window.innerWidth, height: window.innerHeight };
      const { shiftX, slide, maxHeight } = fitCard(box, view, growsDown, bar && (growsDown ? bar.bottom : bar.top));
      const shiftY = growsDown ? -slide : slide;
      if (shiftX !== 0 || slide !== 0) element.style.translate = `${shiftX / scale}px ${shiftY / scale}px`;
      element.style.maxHeight = `${maxHeight / scale}px`;
    };
    fit();
    window.addEventListener("resize", fit);
    return () => window.removeEventListener("resize", fit);
  }, [card, growsDown]);
}
