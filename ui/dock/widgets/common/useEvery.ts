import { useEffect, useLayoutEffect, useRef } from "react";

interface EveryOptions {
  /** Also run the task as soon as the timer starts. */
  immediately?: boolean;
  /** A change of this value ends the running timer and starts a new one. */
  restartKey?: unknown;
}

/**
 * Runs `task` every `periodMs` from the component's first drawing until it goes away (`null`:
 * no timer). The task receives `isCurrent`, which turns false when this timer has ended, so an
 * answer that arrives after the widget has gone (or after a restart) can be dropped.
 */
export function useEvery(
  periodMs: number | null,
  task: (isCurrent: () => boolean) => void,
  { immediately = false, restartKey }: EveryOptions = {},
) {
  // The timer calls the latest task, so it sees the latest state without being restarted.
  const latestTask = useRef(task);
  useLayoutEffect(() => {
    latestTask.current = task;
  });

  useEffect(() => {
    if (periodMs === null) return;
    let current = true;
    const isCurrent = () => current;
    if (immediately) latestTask.current(isCurrent);
    const timer = setInterval(() => latestTask.current(isCurrent), periodMs);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [periodMs, immediately, restartKey]);
}
