import { useEffect } from "react";
import { dockApi } from "../../bridge/dockApi";
import { isInShell } from "../../bridge/isInShell";
import type { DockWindowState } from "./dockWindowState";

const POLL_PERIOD_MS = 45;

/** Whether the page draws something at this point that takes pointer input. */
export function isInteractiveAt(x: number, y: number): boolean {
  // The hit test skips elements that take no pointer input.
  const element = document.elementFromPoint(x, y);
  return element !== null && element !== document.documentElement && element !== document.body && element.id !== "root";
}

export type OverlayStates = Pick<DockWindowState, "paletteOpen" | "quickPasteOpen" | "settingsOverlayOpen" | "contextMenuRequest">;

/**
 * Lets clicks pass to the desktop wherever the page draws nothing (inside the shell only). While
 * an overlay is open the whole window takes clicks. The pointer's moves decide while the window
 * receives them; a 45 ms poll of the cursor notices it reaching the bar while it does not.
 */
export function useClickThrough({ paletteOpen, quickPasteOpen, settingsOverlayOpen, contextMenuRequest }: OverlayStates): void {
  useEffect(() => {
    if (!isInShell) return;
    const overlayOpen = paletteOpen || quickPasteOpen || settingsOverlayOpen || contextMenuRequest !== null;
    // Starts empty at each replacement, so the next decision is always sent.
    let lastIgnoreSent: boolean | undefined;
    let replaced = false;
    const decide = (ignore: boolean) => {
      // A cursor answer that arrives after the replacement no longer counts.
      if (replaced || ignore === lastIgnoreSent) return;
      lastIgnoreSent = ignore;
      void dockApi.setIgnoreCursorEvents(ignore);
    };
    const decideAt = (x: number, y: number) => decide(!overlayOpen && !isInteractiveAt(x, y));

    const onPointerMove = (event: PointerEvent) => decideAt(event.clientX, event.clientY);
    const poll = setInterval(() => {
      if (overlayOpen) return decide(false);
      // Answers may overlap; each is applied as it arrives.
      void dockApi.getCursorInWindow().then((position) => (position === null ? decide(true) : decideAt(position[0], position[1])));
    }, POLL_PERIOD_MS);
    window.addEventListener("pointermove", onPointerMove, { passive: true });
    return () => {
      replaced = true;
      clearInterval(poll);
      window.removeEventListener("pointermove", onPointerMove);
    };
  }, [paletteOpen, quickPasteOpen, settingsOverlayOpen, contextMenuRequest]);
}
