import { isInShell } from "../bridge/isInShell";

/** A secondary window's close action: inside the shell the back end hides it; outside, the browser closes it. */
export function closeWindowWith(hideInShell: () => Promise<void>): () => void {
  return () => {
    if (isInShell) void hideInShell();
    else window.close();
  };
}
