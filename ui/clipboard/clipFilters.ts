// Which clips a view lists: a search over content, recognised text and shortcut, and a view that
// is a fixed filter or, in the library window, a collection's id.
import type { ClipItem } from "../bridge/records";

export type ClipFilter = "all" | "image" | "shortcuts" | "pinned" | "code" | "link" | "color";

export const hasShortcut = (clip: ClipItem) => !!clip.shortcut;

export function passesView(clip: ClipItem, view: string): boolean {
  switch (view) {
    case "all":
      return true;
    case "pinned":
      return clip.pinned;
    case "shortcuts":
      return hasShortcut(clip);
    case "image":
    case "code":
    case "link":
    case "color":
      return clip.clip_type === view;
    default:
      return clip.collection_id === view;
  }
}

/** The clips, in the store's order, that hold the search text (any letter case) and pass the view. */
export function listClips(clips: ClipItem[], searchText: string, view = "all"): ClipItem[] {
  const query = searchText.trim().toLowerCase();
  const holdsQuery = (clip: ClipItem) =>
    [clip.content, clip.ocr_text, clip.shortcut].some((text) => text?.toLowerCase().includes(query));
  return clips.filter((clip) => (!query || holdsQuery(clip)) && passesView(clip, view));
}

/** Stands in for a sensitive clip's content in lists and previews. */
export const MASK = "•".repeat(20);
