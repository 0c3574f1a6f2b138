import { useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { placeMenu } from "./placement";

/**
 * Places a fixed menu opened at the pointer (see placeMenu) once its size is known; until then,
 * before anything is painted, it is transparent (it can take the focus already).
 */
export function usePlacedMenu<T extends HTMLElement>(x: number, y: number) {
  const ref = useRef<T>(null);
  const [at, setAt] = useState<{ left: number; top: number } | null>(null);
  useLayoutEffect(() => {
    const menu = ref.current;
    if (!menu) return;
    const size = { width: menu.offsetWidth, height: menu.offsetHeight };
    setAt(placeMenu({ x, y }, size, { width: window.innerWidth, height: window.innerHeight }));
  }, [x, y]);
  const style: CSSProperties = at ?? { left: x, top: y, opacity: 0 };
  return [ref, style] as const;
}
