import type { Notify } from "../bridge/useToast";
import { useClipboardStore, type Removing } from "./clipboardStore";

/**
 * Tells what a removal took and, when it took anything, offers "Desfazer" for as long as the
 * message stays: a stray click must not lose clips for good.
 */
export function offerUndo(notify: Notify, dismiss: () => void, text: string, removal: Removing) {
  if (removal.removed.length === 0) return notify(text);
  notify(text, "done", {
    label: "Desfazer",
    run() {
      dismiss();
      void useClipboardStore.getState().restoreClips(removal);
    },
  });
}
