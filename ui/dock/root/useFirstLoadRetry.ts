import { useEffect, useRef, useState } from "react";
import { useDockStore } from "../../bridge/dockStore";

/** How long the first load may take before the page says so and tries again. */
export const LOAD_PATIENCE_MS = 5000;

/**
 * Watches the page's first load of the configuration. A load that fails falls back at once; one
 * that gets no answer (the back end is gone, or the browser holds the request back) would leave
 * the page loading for ever, so after a few seconds this tells what is missing and asks again,
 * one retry at a time, until an answer arrives. Answers the text to show, or null.
 */
export function useFirstLoadRetry(isLoading: boolean): string | null {
  const [waitedSeconds, setWaitedSeconds] = useState(0);
  const retrying = useRef(false);

  useEffect(() => {
    if (!isLoading) return;
    const timer = setInterval(() => {
      setWaitedSeconds((seconds) => seconds + LOAD_PATIENCE_MS / 1000);
      if (retrying.current) return;
      retrying.current = true;
      void useDockStore
        .getState()
        .fetchWorkspaces()
        .finally(() => (retrying.current = false));
    }, LOAD_PATIENCE_MS);
    return () => clearInterval(timer);
  }, [isLoading]);

  if (!isLoading || waitedSeconds === 0) return null;
  return `A configuração não carregou: o Quorin Dock não respondeu em ${waitedSeconds} s. Tentando novamente...`;
}
