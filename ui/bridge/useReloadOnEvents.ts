import { useEffect, useMemo, useRef } from "react";
import { isInShell } from "./isInShell";
import { useShellEvents } from "./useShellEvents";

/**
 * Runs `reload` when the view is first drawn and, inside the shell, again on each arrival of one
 * of `events`. The subscriptions end with the view, also those that arrive after it is gone.
 */
export function useReloadOnEvents(events: readonly string[], reload: () => unknown, inShell: boolean = isInShell): void {
  const latestReload = useRef(reload);
  latestReload.current = reload;
  useEffect(() => void latestReload.current(), []);
  const handlers = useMemo(() => Object.fromEntries(events.map((event) => [event, () => void latestReload.current()])), [events]);
  useShellEvents(handlers, inShell);
}
