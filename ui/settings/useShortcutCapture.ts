import { useCallback, useEffect, useRef, useState } from "react";
import type { ShortcutConfig } from "../bridge/records";
import { readCapturedKey } from "./shortcutText";

export type ShortcutMember = keyof ShortcutConfig;

const CONFIRMATION_MS = 2200;

/**
 * Records a global shortcut for one row at a time. While a row is captured, every key press on
 * the page goes to the capture first and nowhere else, except Tab, which ends the capture and
 * moves the focus as usual; the listener exists only meanwhile. `onRecorded` answers why the
 * combination was refused, if it was: the refusal, with its row, then stays until the next
 * capture, and no confirmation is shown.
 */
export function useShortcutCapture(onRecorded: (member: ShortcutMember, text: string) => string | undefined) {
  const [capturing, setCapturing] = useState<ShortcutMember | null>(null);
  const [confirmationShown, setConfirmationShown] = useState(false);
  const [refusal, setRefusal] = useState<{ member: ShortcutMember; text: string }>();
  const confirmationTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const recorded = useRef(onRecorded);
  recorded.current = onRecorded;

  const showConfirmation = useCallback(() => {
    setRefusal(undefined);
    setConfirmationShown(true);
    clearTimeout(confirmationTimer.current);
    confirmationTimer.current = setTimeout(() => setConfirmationShown(false), CONFIRMATION_MS);
  }, []);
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
        const refused = recorded.current(capturing, key.text);
        if (refused === undefined) {
          showConfirmation();
        } else {
          clearTimeout(confirmationTimer.current);
          setConfirmationShown(false);
          setRefusal({ member: capturing, text: refused });
        }
      }
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [capturing, showConfirmation]);

  /** Starts capturing this row, or ends the capture when this row is the one being captured. */
  const toggleCapture = useCallback((member: ShortcutMember) => {
    setRefusal(undefined);
    setCapturing((current) => (current === member ? null : member));
  }, []);
  const endCapture = useCallback(() => setCapturing(null), []);

  return { capturing, toggleCapture, endCapture, confirmationShown, showConfirmation, refusal };
}
