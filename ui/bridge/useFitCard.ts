import { useLayoutEffect, type RefObject } from "react";
import { fitCard } from "./placement";

/**
 * Keeps a card that opens from the bar inside the window (see fitCard): moved sideways at the
 * window's edges, and no taller than the room between its anchor and the far edge (its content
 * then scrolls). Measured in the window's pixels, so a scaled bar's cards fit too.
 */
export function useFitCard(card: RefObject<HTMLElement | null>, growsDown: boolean): void {
  useLayoutEffect(() => {
    const fit = () => {
      const element = card.current;
      if (!element) return;
      element.style.translate = "";
      element.style.maxHeight = "";
      const box = element.getBoundingClientRect();
      const scale = element.offsetWidth > 0 ? box.width / element.offsetWidth : 1;
      const { shiftX, maxHeight } = fitCard(box, { width: window.innerWidth, height: window.innerHeight }, growsDown);
      if (shiftX !== 0) element.style.translate = `${shiftX / scale}px 0`;
      element.style.maxHeight = `${maxHeight / scale}px`;
    };
    fit();
    window.addEventListener("resize", fit);
    return () => window.removeEventListener("resize", fit);
  }, [card, growsDown]);
}
