import { useEffect, useRef } from "react";
import type { ShellEvent } from "../shell/event";
import { isInShell } from "./isInShell";
import { listenToShell } from "./shellEvents";

/**
 * Each handler gets the event, whose payload is parsed only when read: an event such as
 * `clipboard-library-updated` carries the whole library.
 */
export type ShellEventHandlers = Readonly<Record<string, (event: ShellEvent<unknown>) => void>>;

/**
 * Inside the shell, calls each handler with every back-end event of its name.
 * The subscriptions end with the view, also those that arrive after it is gone; outside the shell
 * there are none.
 */
export function useShellEvents(handlers: ShellEventHandlers, inShell: boolean = isInShell): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  const events = Object.keys(handlers).join(" ");

  useEffect(() => {
    if (!inShell) return;
    let mounted = true;
    const unlistens: (() => void)[] = [];
    for (const event of events.split(" ")) {
      listenToShell(event, (shellEvent) => {
        latest.current[event]?.(shellEvent);
      }).then(
        (unlisten) => (mounted ? unlistens.push(unlisten) : unlisten()),
        (error) => console.error(`Falha ao ouvir o evento ${event}:`, error),
      );
    }
    return () => {
      mounted = false;
      for (const unlisten of unlistens) unlisten();
    };
  }, [events, inShell]);
}
