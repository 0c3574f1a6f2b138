import { useCallback, useEffect, useRef, useState } from "react";

/** A value (a short message, a toast) that clears itself after the given time; a newer one replaces it. */
export function useTimedValue<T>() {
  const [value, setValue] = useState<T | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = useCallback((next: T | null, clearAfterMs?: number) => {
    clearTimeout(timer.current);
    setValue(next);
    if (clearAfterMs !== undefined) timer.current = setTimeout(() => setValue(null), clearAfterMs);
  }, []);
  return [value, show] as const;
}
