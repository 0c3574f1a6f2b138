import { useEffect, useMemo, useRef } from "react";
import type { ShellEvent } from "../shell/event";
import { isInShell } from "./isInShell";
import { announcedRevision, type Revision } from "./revisions";
import { useShellEvents, type ShellEventHandlers } from "./useShellEvents";

/**
 * Runs `reload` when the view is first drawn and, inside the shell, again on each arrival of one
 * of `events`, with the revision the event announces (null for one that announces none). The
 * subscriptions end with the view, also those that arrive after it is gone.
 */
export function useReloadOnEvents(
  events: readonly string[],
  reload: (announced?: Revision) => unknown,
  inShell: boolean = isInShell,
): void {
  const latestReload = useRef(reload);
  latestReload.current = reload;
  useEffect(() => void latestReload.current(), []);
  const handlers = useMemo<ShellEventHandlers>(
    () => Object.fromEntries(events.map((event) => [event, (shellEvent: ShellEvent<unknown>) => void latestReload.current(announcedRevision(shellEvent))])),
    [events],
  );
  useShellEvents(handlers, inShell);
}
