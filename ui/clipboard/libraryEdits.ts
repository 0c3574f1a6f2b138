// The user's changes to the clipboard library, each a function of the library it is laid over.
// A change finds its clips by id and sets the values the user chose, so laying it again over a
// newer library (a copy filed by the dock, a change from another window) keeps what changed there
// and never undoes it; a change with nothing to do answers the library it was given.
import type { ClipCollection, ClipItem } from "../bridge/records";

export interface Library {
  clips: ClipItem[];
  collections: ClipCollection[];
}

export type LibraryEdit = (library: Library) => Library;

const withClips = (library: Library, clips: ClipItem[]): Library => ({ ...library, clips });

/** Files `clip` first, in place of every clip that `replaces` (and of itself, when laid again). */
export const fileClip =
  (clip: ClipItem, replaces: (other: ClipItem) => boolean = () => false): LibraryEdit =>
  (library) =>
    withClips(library, [clip, ...library.clips.filter((other) => other.id !== clip.id && !replaces(other))]);

/** Adds `clip` first unless a clip of its id is there. */
export const addClip =
  (clip: ClipItem): LibraryEdit =>
  (library) =>
    library.clips.some((other) => other.id === clip.id) ? library : withClips(library, [clip, ...library.clips]);

/**
 * Files a copied text first: a clip of the same text keeps its id and what the user gave it, and
 * takes the new time; otherwise `made` is filed.
 */
export const fileText =
  (made: ClipItem): LibraryEdit =>
  (library) => {
    const existing = library.clips.find((clip) => clip.content === made.content);
    const clip: ClipItem = existing
      ? { ...existing, timestamp: made.timestamp, is_sensitive: made.is_sensitive }
      : made;
    return withClips(library, [clip, ...library.clips.filter((other) => other.content !== made.content)]);
  };

/** Sets members of the clip of id `clipId`; a member set to undefined is cleared. */
export const editClip =
  (clipId: string, changes: Partial<Omit<ClipItem, "id">>): LibraryEdit =>
  (library) =>
    library.clips.some((clip) => clip.id === clipId)
      ? withClips(
          library,
          library.clips.map((clip) => (clip.id === clipId ? { ...clip, ...changes } : clip)),
        )
      : library;

export const removeClips =
  (ids: ReadonlySet<string>): LibraryEdit =>
  (library) =>
    library.clips.some((clip) => ids.has(clip.id))
      ? withClips(
          library,
          library.clips.filter((clip) => !ids.has(clip.id)),
        )
      : library;

/**
 * Puts removed clips back, each before the first clip that followed it in `order` (the library's
 * ids when they were removed) and is still there. The last one goes back first, so the ones
 * before it find it in place; a clip already back is left alone, and a clip whose collection is
 * gone comes back free of it.
 */
export const restoreClips =
  (removed: readonly ClipItem[], order: readonly string[]): LibraryEdit =>
  (library) => {
    const clips = [...library.clips];
    const collectionIds = new Set(library.collections.map((collection) => collection.id));
    for (const clip of [...removed].reverse()) {
      if (clips.some((other) => other.id === clip.id)) continue;
      const followers = order.slice(order.indexOf(clip.id) + 1);
      const before = followers.map((id) => clips.findIndex((other) => other.id === id)).find((index) => index >= 0);
      const orphaned = !!clip.collection_id && !collectionIds.has(clip.collection_id);
      clips.splice(before ?? clips.length, 0, orphaned ? { ...clip, collection_id: undefined } : clip);
    }
    return clips.length === library.clips.length ? library : withClips(library, clips);
  };

export const addCollection =
  (collection: ClipCollection): LibraryEdit =>
  (library) =>
    library.collections.some((other) => other.id === collection.id)
      ? library
      : { ...library, collections: [...library.collections, collection] };

/** Removes a collection; its clips stay, free of it. */
export const removeCollection =
  (collectionId: string): LibraryEdit =>
  (library) =>
    library.collections.some((collection) => collection.id === collectionId) ||
    library.clips.some((clip) => clip.collection_id === collectionId)
      ? {
          collections: library.collections.filter((collection) => collection.id !== collectionId),
          clips: library.clips.map((clip) =>
            clip.collection_id === collectionId ? { ...clip, collection_id: undefined } : clip,
          ),
        }
      : library;
