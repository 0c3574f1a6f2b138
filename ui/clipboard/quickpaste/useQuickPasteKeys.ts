import { useEffect, useRef } from "react";
import type { ClipItem } from "../../bridge/records";

interface QuickPasteKeyTargets {
  results: ClipItem[];
  /** The selected position, always inside the list when the list is not empty. */
  index: number;
  setSelectedIndex(index: number): void;
  paste(text: string): unknown;
}

/**
 * The overlay's keys on the whole window, typed into the search field included: the arrows move
 * the selection round the list, Enter pastes the selected clip, Alt and a number pastes that row.
 * (Escape closes it as it closes every dialog; see useDialogFocus.)
 */
export function useQuickPasteKeys(isOpen: boolean, targets: QuickPasteKeyTargets) {
  const latest = useRef(targets);
  latest.current = targets;

  useEffect(() => {
    if (!isOpen) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const { results, index, setSelectedIndex, paste } = latest.current;
      const count = results.length;
      switch (event.key) {
        case "ArrowDown":
          event.preventDefault();
          setSelectedIndex(count ? (index + 1) % count : 0);
          return;
        case "ArrowUp":
          event.preventDefault();
          setSelectedIndex(count ? (index - 1 + count) % count : 0);
          return;
        case "Enter":
          event.preventDefault();
          if (results[index]) paste(results[index].content);
          return;
      }
      const row = Number(event.key);
      if (event.altKey && Number.isInteger(row) && row >= 1 && row <= count) {
        event.preventDefault();
        paste(results[row - 1].content);
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [isOpen]);
}
