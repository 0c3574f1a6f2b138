import { useCallback, useEffect, useRef, useState } from "react";

/**
 * A value (a short message, a toast) that clears itself after the given time; a newer one replaces
 * it. While held (the pointer or the focus on it) it stays, and its time starts again when let go.
 */
export function useTimedValue<T>() {
  const [value, setValue] = useState<T | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const clearAfter = useRef<number | undefined>(undefined);
  const held = useRef(false);
  useEffect(() => () => clearTimeout(timer.current), []);
  const startClock = useCallback(() => {
    clearTimeout(timer.current);
    if (clearAfter.current !== undefined && !held.current) timer.current = setTimeout(() => setValue(null), clearAfter.current);
  }, []);
  const show = useCallback(
    (next: T | null, clearAfterMs?: number) => {
      setValue(next);
      clearAfter.current = next === null ? undefined : clearAfterMs;
      if (next === null) held.current = false;
      startClock();
    },
    [startClock],
  );
  const hold = useCallback(
    (holding: boolean) => {
      if (held.current === holding) return;
      held.current = holding;
      startClock();
    },
    [startClock],
  );
  return [value, show, hold] as const;
}
