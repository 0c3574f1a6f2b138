import { useEffect } from "react";
import { isInShell } from "../bridge/isInShell";
import { useShellEvents } from "../bridge/useShellEvents";
import type { Notify } from "../bridge/useToast";
import { saveFailureText, useClipboardStore } from "./clipboardStore";

/** The back end's word that a copied text was not filed; its payload is the refused save's text. */
const CAPTURE_REFUSED = "clipboard-capture-refused";

/**
 * Says in a view, as a failure, what the dock did not store: a save of this page that the back end
 * refused, and a copied text that the dock's clipboard watcher could not file (a library past its
 * limit, say), which would otherwise be lost without a word.
 */
export function useRefusalMessages(notify: Notify, inShell: boolean = isInShell): void {
  const saveProblem = useClipboardStore((state) => state.saveProblem);
  useEffect(() => {
    if (saveProblem) notify(saveProblem.text, "failed");
  }, [saveProblem, notify]);
  useShellEvents({ [CAPTURE_REFUSED]: ({ payload }) => notify(saveFailureText(payload), "failed") }, inShell);
}
