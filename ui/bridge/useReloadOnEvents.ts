import { useEffect, useRef } from "react";
import { isInShell } from "./isInShell";
import { listenToShell } from "./shellEvents";

/**
 * Runs `reload` when the view is first drawn and, inside the shell, again on each arrival of one
 * of `events`. The subscriptions end with the view, also those that arrive after it is gone.
 */
export function useReloadOnEvents(events: readonly string[], reload: () => unknown, inShell: boolean = isInShell): void {
  const latestReload = useRef(reload);
  latestReload.current = reload;

  useEffect(() => {
    const run = () => void latestReload.current();
    run();
    if (!inShell) return;
    let mounted = true;
    const unlistens: (() => void)[] = [];
    for (const event of events) {
      listenToShell(event, run).then(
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
