import type { ClipItem } from "../../bridge/records";
import { clipTrigger } from "../../clipboard";

/**
 * The field's new value when it ends with a clip's trigger and a blank, or null. The first clip
 * in the list wins; the comparison is exact.
 */
export function expandInlineSnippet(value: string, clips: readonly Pick<ClipItem, "shortcut" | "content">[]): string | null {
  if (value === "" || !value.includes(";")) return null;
  for (const clip of clips) {
    const trigger = clipTrigger(clip.shortcut);
    if (!trigger || !value.endsWith(`${trigger} `)) continue;
    return `${value.slice(0, value.length - trigger.length - 1)}${clip.content} `;
  }
  return null;
}
