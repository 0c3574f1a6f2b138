import { useEffect, useRef, type KeyboardEvent, type RefObject } from "react";

const ITEMS = '[role="menuitem"]:not([disabled])';

/**
 * A menu takes the focus on its first item when it opens, the arrow keys (and Home, End) move it
 * round the items, Tab closes the menu, and the focus goes back where it was when it closes.
 * Returns the menu's key handler.
 */
export function useMenuFocus(menu: RefObject<HTMLElement | null>, onClose: () => void) {
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const box = menu.current;
    box?.querySelector<HTMLElement>(ITEMS)?.focus();
    return () => {
      if (previous?.isConnected && (document.activeElement === document.body || box?.contains(document.activeElement))) {
        previous.focus();
      }
    };
  }, [menu]);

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
