import type { ClipItem } from "../../bridge/records";
import { clipTrigger } from "../triggerRule";

/**
 * The text with a trigger typed at its end (";name" and one blank) replaced by its clip's content
 * and one blank: the first clip in list order whose trigger matches exactly, letter case included.
 */
export function expandTrigger(text: string, clips: ClipItem[]): { text: string; shortcut: string } | null {
  for (const clip of clips) {
    const shortcut = clipTrigger(clip.shortcut);
    if (shortcut && text.endsWith(`${shortcut} `)) {
      return { text: `${text.slice(0, -(shortcut.length + 1))}${clip.content} `, shortcut };
    }
  }
  return null;
}
