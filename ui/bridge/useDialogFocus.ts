import { useEffect, useRef, type RefObject } from "react";
import { tabbables } from "./focusables";

/**
 * Keeps the keyboard inside an open dialog or overlay: it takes the focus when it opens (its own
 * first field, unless something inside already has it), Tab and Shift+Tab go round its controls,
 * Escape closes it, and the focus goes back where it was when it closes.
 */
export function useDialogFocus(container: RefObject<HTMLElement | null>, onClose: () => void, open = true): void {
  const close = useRef(onClose);
  close.current = onClose;
  // Where the focus was as the dialog opened: noted while it is drawn, before a field of its own
  // (autoFocus, an effect) takes the focus.
  const previous = useRef<Element | null>(null);
  const wasOpen = useRef(false);
  if (open && !wasOpen.current) previous.current = document.activeElement;
  wasOpen.current = open;

  useEffect(() => {
    if (!open) return;
    const box = container.current;
    if (box && !box.contains(document.activeElement)) (tabbables(box)[0] ?? box).focus();

    const onKeyDown = (event: KeyboardEvent) => {
      const dialog = container.current;
      if (!dialog || event.defaultPrevented) return;
      if (event.key === "Escape") {
        event.preventDefault();
        close.current();
        return;
      }
      if (event.key !== "Tab") return;
      const stops = tabbables(dialog);
      event.preventDefault();
      if (stops.length === 0) return;
      const at = stops.indexOf(document.activeElement as HTMLElement);
      const next = event.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : at < 0 || at === stops.length - 1 ? 0 : at + 1;
      stops[next].focus();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      // Back to where the user was, unless the focus has moved on to something else meanwhile.
      const back = previous.current;
      const focusLeftWithTheDialog = document.activeElement === document.body || box?.contains(document.activeElement);
      if (back instanceof HTMLElement && back.isConnected && focusLeftWithTheDialog) back.focus();
    };
  }, [container, open]);
}
