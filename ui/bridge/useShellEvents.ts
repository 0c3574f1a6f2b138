import { useEffect, useRef } from "react";
import { isInShell } from "./isInShell";
import { listenToShell } from "./shellEvents";

/**
 * A handler that declares no parameter is called without the payload, which the page then never
 * reads: an event such as `clipboard-library-updated` carries the whole library.
 */
export type ShellEventHandlers = Readonly<Record<string, (payload: unknown) => void>>;

/**
 * Inside the shell, calls each handler with the payload of every back-end event of its name.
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
        const handler = latest.current[event];
        if (handler) handler(handler.length === 0 ? undefined : shellEvent.payload);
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
