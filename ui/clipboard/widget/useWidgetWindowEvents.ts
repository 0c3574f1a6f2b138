import { useEffect, useRef } from "react";
import { useClipboardStore } from "../clipboardStore";
import { isTextEntry } from "./isTextEntry";
import type { ClipboardWidgetModel } from "./useClipboardWidget";

/**
 * The widget's listeners on the dock window: its focus files the clipboard's text; while the
 * popover is open, the digits 1 to 9 copy a listed clip, Escape closes the innermost open part,
 * and the window's loss of focus closes the popover.
 */
export function useWidgetWindowEvents(widget: ClipboardWidgetModel) {
  const latest = useRef(widget);
  latest.current = widget;

  useEffect(() => {
    const sync = () => void useClipboardStore.getState().syncSystemClipboard();
    window.addEventListener("focus", sync);
    return () => window.removeEventListener("focus", sync);
  }, []);

  const { popoverOpen } = widget;
  useEffect(() => {
    if (!popoverOpen) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (isTextEntry(document.activeElement)) return;
      const w = latest.current;
      const position = Number(event.key);
      if (Number.isInteger(position) && position >= 1 && position <= 9) {
        const clip = w.visibleClips[position - 1];
        if (!clip) return;
        event.preventDefault();
        w.copy(clip, clip.content);
      } else if (event.key === "Escape") {
        if (w.clipMenu) w.setClipMenu(null);
        else if (w.editor) w.closeEditor();
        else w.setPopoverOpen(false);
      }
    };
    const onBlur = () => latest.current.setPopoverOpen(false);
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("blur", onBlur);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("blur", onBlur);
    };
  }, [popoverOpen]);
}
