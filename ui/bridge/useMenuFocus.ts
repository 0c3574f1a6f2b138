import { useEffect, useRef, type KeyboardEvent, type RefObject } from "react";
import { useFocusReturn } from "./useFocusReturn";

const ITEMS = '[role="menuitem"]:not([disabled])';

/**
 * A menu takes the focus on its first item when it opens, the arrow keys (and Home, End) move it
 * round the items, Tab closes the menu, and the focus goes back where it was when it closes.
 * Returns the menu's key handler.
 */
export function useMenuFocus(menu: RefObject<HTMLElement | null>, onClose: () => void) {
  const close = useRef(onClose);
  close.current = onClose;

  // Where the focus was is noted before the first item takes it.
  useFocusReturn(menu);
  useEffect(() => menu.current?.querySelector<HTMLElement>(ITEMS)?.focus(), [menu]);

  return (event: KeyboardEvent) => {
    const items = Array.from(menu.current?.querySelectorAll<HTMLElement>(ITEMS) ?? []);
    if (items.length === 0) return;
    const at = items.indexOf(document.activeElement as HTMLElement);
    const last = items.length - 1;
    const target = {
      ArrowDown: at < 0 || at === last ? 0 : at + 1,
      ArrowUp: at <= 0 ? last : at - 1,
      Home: 0,
      End: last,
    }[event.key];
    if (target !== undefined) {
      event.preventDefault();
      items[target].focus();
    } else if (event.key === "Tab") {
      event.preventDefault();
      close.current();
    }
  };
}
