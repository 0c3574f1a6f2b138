import { useCallback, useEffect, useRef, useState } from "react";

/** How a clip was copied last: its WSL path, its recognised text, its Windows path, its pixels. */
export type CopyKind = "wsl" | "ocr" | "win" | "img" | null;

const MARK_MS = 1500;

/**
 * The clip copied last and how, shown as a green confirmation. Each copy starts its own timer and
 * whichever timer ends first clears the mark.
 */
export function useCopyMark() {
  const [mark, setMark] = useState<{ clipId: string; kind: CopyKind } | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach(clearTimeout);
  }, []);
  const markCopied = useCallback((clipId: string, kind: CopyKind) => {
    setMark({ clipId, kind });
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setMark(null);
    }, MARK_MS);
    timers.current.add(timer);
  }, []);
  return { mark, markCopied };
}
