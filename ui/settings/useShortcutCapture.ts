import { useCallback, useEffect, useRef, useState } from "react";
import type { ShortcutConfig } from "../bridge/records";
import { readCapturedKey } from "./shortcutText";

export type ShortcutMember = keyof ShortcutConfig;

/** What became of a recorded combination: refused at once, with why, or saved (answering whether it was stored). */
export type Recorded = { refusal: string } | { stored: Promise<boolean> };

const CONFIRMATION_MS = 2200;

/**
 * Records a global shortcut for one row at a time. While a row is captured, every key press on
 * the page goes to the capture first and nowhere else, except Tab, which ends the capture and
 * moves the focus as usual; the listener exists only meanwhile. `onRecorded` answers what became
 * of the combination: a refusal, with its row, stays until the next capture; a saved one is
 * confirmed once, and only if, the configuration was stored.
 */
export function useShortcutCapture(onRecorded: (member: ShortcutMember, text: string) => Recorded) {
  const [capturing, setCapturing] = useState<ShortcutMember | null>(null);
  const [confirmationShown, setConfirmationShown] = useState(false);
  const [refusal, setRefusal] = useState<{ member: ShortcutMember; text: string }>();
  const confirmationTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // Counts the saves: only the answer of the latest one may show the confirmation.
  const saves = useRef(0);
  const recorded = useRef(onRecorded);
  recorded.current = onRecorded;

  const hideConfirmation = useCallback(() => {
    clearTimeout(confirmationTimer.current);
    setConfirmationShown(false);
  }, []);
  /** Confirms the save once it was stored; a refused one is said by the configuration's save problem. */
  const confirmWhenStored = useCallback(
    (stored: Promise<boolean>) => {
      const save = ++saves.current;
      setRefusal(undefined);
      hideConfirmation();
      void stored.then((accepted) => {
        if (!accepted || save !== saves.current) return;
        setConfirmationShown(true);
        confirmationTimer.current = setTimeout(() => setConfirmationShown(false), CONFIRMATION_MS);
      });
    },
    [hideConfirmation],
  );
  useEffect(() => () => clearTimeout(confirmationTimer.current), []);

  useEffect(() => {
    if (!capturing) return;
    let ended = false;
    const onKeyDown = (event: KeyboardEvent) => {
      const key = readCapturedKey(event);
      if (key.kind === "leave") {
        ended = true;
        setCapturing(null);
        return;
      }
      event.preventDefault();
      event.stopImmediatePropagation();
      if (key.kind === "ignore" || ended) return;
      ended = true;
      setCapturing(null);
      if (key.kind === "shortcut") {
        const outcome = recorded.current(capturing, key.text);
        if ("stored" in outcome) {
          confirmWhenStored(outcome.stored);
        } else {
          hideConfirmation();
          setRefusal({ member: capturing, text: outcome.refusal });
        }
      }
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [capturing, confirmWhenStored, hideConfirmation]);

  /** Starts capturing this row, or ends the capture when this row is the one being captured. */
  const toggleCapture = useCallback((member: ShortcutMember) => {
    setRefusal(undefined);
    setCapturing((current) => (current === member ? null : member));
  }, []);
  const endCapture = useCallback(() => setCapturing(null), []);

  return { capturing, toggleCapture, endCapture, confirmationShown, confirmWhenStored, refusal };
}
