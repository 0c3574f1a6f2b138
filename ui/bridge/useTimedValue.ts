import { useCallback, useEffect, useRef, useState } from "react";

/** A short message that clears itself after the given time; a newer message replaces it. */
export function useTimedText() {
  const [text, setText] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = useCallback((next: string, clearAfterMs?: number) => {
    clearTimeout(timer.current);
    setText(next);
    if (clearAfterMs !== undefined) timer.current = setTimeout(() => setText(null), clearAfterMs);
  }, []);
  return [text, show] as const;
}
