import { useEffect, useRef } from "react";
import type { ClipItem } from "../../bridge/records";
import { expandInlineSnippet } from "./expandInlineSnippet";

type TextField = HTMLInputElement | HTMLTextAreaElement;

function expandableField(target: EventTarget | null): TextField | null {
  const isField =
    (target instanceof HTMLInputElement && target.type === "text") || target instanceof HTMLTextAreaElement;
  if (!isField || target.getAttribute("data-no-shortcut-expand") === "true") return null;
  return target;
}

/** Writes the value as the platform's own setter does, so the view's change handling sees typed text. */
function setFieldValue(field: TextField, value: string): void {
  const prototype = field instanceof HTMLInputElement ? HTMLInputElement.prototype : HTMLTextAreaElement.prototype;
  Object.getOwnPropertyDescriptor(prototype, "value")?.set?.call(field, value);
}

/**
 * Expands a clip's trigger typed with a blank into the clip's text, in this window's own text
 * fields (typed snippets in other programs are the keyboard hook's). Fields marked
 * data-no-shortcut-expand="true" are left alone.
 */
export function useInlineSnippetExpansion(clips: readonly ClipItem[]): void {
  const latestClips = useRef(clips);
  latestClips.current = clips;

  useEffect(() => {
    // The input event sent after an expansion comes back here; it is not expanded again, so one
    // key press expands once even when a clip's text itself ends with a trigger.
    let expanding = false;
    const onInput = (event: Event) => {
      if (expanding) return;
      const field = expandableField(event.target);
      if (!field) return;
      const expanded = expandInlineSnippet(field.value, latestClips.current);
      if (expanded === null) return;
      setFieldValue(field, expanded);
      expanding = true;
      try {
        field.dispatchEvent(new Event("input", { bubbles: true }));
      } finally {
        expanding = false;
      }
    };
    window.addEventListener("input", onInput, true);
    return () => window.removeEventListener("input", onInput, true);
  }, []);
}
