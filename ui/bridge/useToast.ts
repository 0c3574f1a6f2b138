import { useCallback } from "react";
import { TOAST_MS, type ToastAction, type ToastKind, type ToastMessage } from "./Toast";
import { useTimedValue } from "./useTimedValue";

/**
 * A view's one message at a time: a newer one replaces it. Each stays as long as its kind needs,
 * and one that offers a follow-up (an undo) as long as the follow-up is offered; `hold` keeps it
 * while the user is on it.
 */
export function useToast() {
  const [toast, showTimed, hold] = useTimedValue<ToastMessage>();
  const show = useCallback(
    (text: string, kind: ToastKind = "done", action?: ToastAction) =>
      showTimed({ text, kind, action }, action ? TOAST_MS.undo : TOAST_MS[kind]),
    [showTimed],
  );
  const clear = useCallback(() => showTimed(null), [showTimed]);
  return { toast, show, clear, hold };
}

/** How a view's parts ask for a message. */
export type Notify = (text: string, kind?: ToastKind, action?: ToastAction) => void;
