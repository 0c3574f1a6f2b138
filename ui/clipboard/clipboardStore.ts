// The clipboard store: this page's copy of the clipboard library. Every change is applied to the
// state at once and then saved whole, clips and collections together, through the bridge.
import { create } from "zustand";
import { dockApi, type DockApi } from "../bridge/dockApi";
import { errorText } from "../bridge/errorText";
import { takeEncoding } from "../bridge/libraryCoding";
import { EVENTS_MISSED } from "../bridge/missedEvents";
import type { ClipCollection, ClipItem } from "../bridge/records";
import { arrangeClips } from "./arrangeClips";
import { classifyClip } from "./classifyClip";
import { clipTimestamp, newId } from "./clipStamps";
import { keepHeld } from "./keepHeld";

/** A clip the user makes; what is left out takes the store's defaults. */
export interface NewClip {
  content: string;
  clip_type?: string;
  pinned?: boolean;
  shortcut?: string;
  collection_id?: string;
  ocr_text?: string;
}

/** Clips taken out of the library, with the order the library had then, so they can be put back. */
export interface ClipRemoval {
  removed: ClipItem[];
  order: string[];
}

/** A removal, known at once, and its save under way. */
export interface Removing extends ClipRemoval {
  saved: Promise<void>;
}

/** Changes to a clip; a member set to undefined is cleared (and so sent absent). */
export type ClipChanges = Partial<Omit<ClipItem, "id">>;

export interface ClipboardState {
  clips: ClipItem[];
  collections: ClipCollection[];
  /** The clip whose text recognition is running. */
  isExtractingOcrId: string | null;
  /** The back end refused the last save: what is shown is not what is stored. A new object each time. */
  saveProblem: { text: string } | null;
  /** The first load of the library has answered (or failed); before it, the list is not the library. */
  loaded: boolean;

  loadLibrary(): Promise<void>;
  syncSystemClipboard(): Promise<void>;
  captureImageFromClipboard(): Promise<ClipItem>;
  extractOcrForClip(clipId: string): Promise<string>;
  /** Answers whether the new clip was stored. */
  addCustomClip(clip: NewClip): Promise<boolean>;
  /** Answers whether the change was stored. */
  updateClip(clipId: string, changes: ClipChanges): Promise<boolean>;
  togglePinClip(clipId: string): Promise<void>;
  removeClip(clipId: string): Removing;
  clearUnpinnedClips(): Removing;
  /**
   * Puts removed clips back into the library as it is now, each where it stood among the others,
   * once the removal's own save has landed: the undo always comes after the removal.
   */
  restoreClips(removal: Removing): Promise<void>;
  addCollection(name: string, color: string): Promise<void>;
  removeCollection(collectionId: string): Promise<void>;
}

/** What a save too large for the browser front's body limit says (the back end's own text). */
const LIBRARY_TOO_LARGE =
  "Falha ao salvar biblioteca de clipboard: a biblioteca passaria do limite de 128 MB. Exclua alguns prints ou itens grandes e tente de novo.";

/** What a refused save says: the back end's sentence says why ("Falha ao salvar biblioteca de clipboard: ..."). */
export function saveFailureText(error: unknown): string {
  const text = errorText(error);
  if (text.startsWith("HTTP 413")) return LIBRARY_TOO_LARGE;
  return text || "Falha ao salvar biblioteca de clipboard.";
}

/** A change the back end did not store; the store's `saveProblem` already says why, in the views. */
export class RefusedSave extends Error {}

/** Texts of 8,000 UTF-16 units and more are not filed. */
const MAX_SYNCED_LENGTH = 7999;

export function createClipboardStore(api: DockApi) {
  // Set when the page's event stream ended: back-end changes may have gone unseen, so the next
  // change starts from the stored library instead of overwriting it with a stale copy.
  let missedEvents = false;
  if (typeof window !== "undefined") window.addEventListener(EVENTS_MISSED, () => (missedEvents = true));

  return create<ClipboardState>()((set, get) => {
    // A refused save is kept in the state for the views to show; a later save or load that
    // succeeds clears it.
    // Answers whether the library was stored.
    const save = async (): Promise<boolean> => {
      const { clips, collections } = get();
      try {
        await api.saveClipboardLibrary({ clips, collections });
        if (get().saveProblem) set({ saveProblem: null });
        return true;
      } catch (error) {
        set({ saveProblem: { text: saveFailureText(error) } });
        return false;
      }
    };
    /** Reloads the library first when events may have been missed. */
    const caughtUp = (): Promise<void> => {
      if (!missedEvents) return Promise.resolve();
      missedEvents = false;
      return get().loadLibrary();
    };
    /** A change, run on the library reloaded first when events may have been missed. */
    const change =
      <A extends unknown[], R>(operation: (...args: A) => Promise<R>) =>
      (...args: A): Promise<R> =>
        missedEvents ? caughtUp().then(() => operation(...args)) : operation(...args);
    /** Sets the arranged clip list, then saves the whole library. */
    const saveClips = (clips: ClipItem[]) => {
      set({ clips: arrangeClips(clips) });
      return save();
    };
    // Loads asked for at once (two views of the page hearing the same event) are one load; a load
    // asked for while another is under way follows it, so that it sees what changed meanwhile.
    let loading: Promise<void> = Promise.resolve();
    let nextLoad: Promise<void> | null = null;
    const load = async () => {
      try {
        const library = await api.loadClipboardLibrary(get().clips);
        // Clips and collections that did not change stay the objects the views already show; a
        // kept clip takes its encoding from the new answer.
        set({
          clips: keepHeld(get().clips, arrangeClips(library.clips ?? []), takeEncoding),
          collections: keepHeld(get().collections, library.collections ?? []),
          saveProblem: null,
          loaded: true,
        });
      } catch (error) {
        console.error("Erro ao carregar biblioteca de clipboard:", error);
        set({ loaded: true });
      }
    };
    const editClip = (clipId: string, edit: (clip: ClipItem) => ClipItem) =>
      saveClips(get().clips.map((clip) => (clip.id === clipId ? edit(clip) : clip)));
    // What is removed is known at once (for the undo); after missed events it is taken out of the
    // reloaded library, by id, so clips filed meanwhile stay.
    const removeWhere = (gone: (clip: ClipItem) => boolean): Removing => {
      const { clips } = get();
      const removed = clips.filter(gone);
      const order = clips.map((clip) => clip.id);
      const ids = new Set(removed.map((clip) => clip.id));
      const saveWithout = async () => {
        await saveClips(get().clips.filter((clip) => !ids.has(clip.id)));
      };
      if (!missedEvents) return { removed, order, saved: saveWithout() };
      set({ clips: clips.filter((clip) => !ids.has(clip.id)) });
      return { removed, order, saved: caughtUp().then(saveWithout) };
    };

    const restoreInto = change(async ({ removed, order }: ClipRemoval) => {
      // Into the library as it is now, so a clip filed meanwhile stays: each clip goes back
      // before the first clip that followed it and is still there. The last one goes back
      // first, so the ones before it find it in place.
      const clips = [...get().clips];
      const collectionIds = new Set(get().collections.map((collection) => collection.id));
      for (const clip of [...removed].reverse()) {
        if (clips.some((other) => other.id === clip.id)) continue;
        const followers = order.slice(order.indexOf(clip.id) + 1);
        const before = followers.map((id) => clips.findIndex((other) => other.id === id)).find((index) => index >= 0);
        // A collection removed meanwhile frees its clips, these too.
        const orphaned = !!clip.collection_id && !collectionIds.has(clip.collection_id);
        clips.splice(before ?? clips.length, 0, orphaned ? { ...clip, collection_id: undefined } : clip);
      }
      await saveClips(clips);
    });

    return {
      clips: [],
      collections: [],
      isExtractingOcrId: null,
      saveProblem: null,
      loaded: false,

      loadLibrary() {
        nextLoad ??= loading.then(() => {
          nextLoad = null;
          return (loading = load());
        });
        return nextLoad;
      },

      syncSystemClipboard: change(async () => {
        try {
          const text = (await api.readSystemClipboardText())?.trim() ?? "";
          if (text.length < 1 || text.length > MAX_SYNCED_LENGTH) return;
          const { clips } = get();
          if (clips[0]?.content === text) return;
          if (clips.find((clip) => !clip.pinned)?.content === text) return;
          const { clip_type, is_sensitive } = classifyClip(text);
          const existing = clips.find((clip) => clip.content === text);
          const clip: ClipItem = {
            ...existing,
            id: existing?.id ?? newId("clip-"),
            content: text,
            clip_type: existing?.clip_type ?? clip_type,
            pinned: existing?.pinned ?? false,
            timestamp: clipTimestamp(),
            is_sensitive,
          };
          await saveClips([clip, ...clips.filter((other) => other.content !== text)]);
        } catch {
          // A clipboard that cannot be read files nothing.
        }
      }),

      captureImageFromClipboard: change(async () => {
        const image = await api.saveClipboardImageForWsl();
        await navigator.clipboard.writeText(image.wsl_path);
        const clip: ClipItem = {
          id: newId("clip-img-"),
          content: image.wsl_path,
          wsl_path: image.wsl_path,
          clip_type: "image",
          pinned: false,
          timestamp: clipTimestamp(),
          image_preview: image.data_url || undefined,
          windows_path: image.windows_path,
          dimensions: image.dimensions || "PNG",
        };
        const others = get().clips.filter((c) => c.wsl_path !== image.wsl_path && c.content !== image.wsl_path);
        // A capture the back end does not store (a library past its limit) is no capture.
        if (!(await saveClips([clip, ...others]))) throw new RefusedSave(get().saveProblem?.text ?? "");
        return clip;
      }),

      extractOcrForClip: change(async (clipId: string) => {
        const clip = get().clips.find((c) => c.id === clipId);
        if (!clip) throw new Error("Item não encontrado");
        set({ isExtractingOcrId: clipId });
        let text: string;
        try {
          text = await api.extractImageOcr(clip.windows_path || clip.content);
        } finally {
          set({ isExtractingOcrId: null });
        }
        await editClip(clipId, (c) => ({ ...c, ocr_text: text }));
        return text;
      }),

      addCustomClip: change(async ({ content, clip_type, pinned, shortcut, collection_id, ocr_text }: NewClip) => {
        const classified = classifyClip(content);
        const clip: ClipItem = {
          id: newId("clip-"),
          content,
          clip_type: clip_type || classified.clip_type,
          pinned: pinned ?? true,
          timestamp: clipTimestamp(),
          is_sensitive: classified.is_sensitive,
          shortcut: shortcut?.trim() || undefined,
          collection_id,
          ocr_text,
        };
        return saveClips([clip, ...get().clips]);
      }),

      updateClip: change((clipId: string, changes: ClipChanges) => editClip(clipId, (clip) => ({ ...clip, ...changes }))),

      togglePinClip: change(async (clipId: string) => {
        await editClip(clipId, (clip) => ({ ...clip, pinned: !clip.pinned }));
      }),

      removeClip: (clipId) => removeWhere((clip) => clip.id === clipId),

      clearUnpinnedClips: () => removeWhere((clip) => !clip.pinned && !clip.shortcut),

      restoreClips: async (removal) => {
        await removal.saved;
        await restoreInto(removal);
      },

      addCollection: change(async (name: string, color: string) => {
        set({ collections: [...get().collections, { id: newId("col-"), name: name.trim(), color }] });
        await save();
      }),

      removeCollection: change(async (collectionId: string) => {
        set({
          collections: get().collections.filter((collection) => collection.id !== collectionId),
          clips: get().clips.map((clip) =>
            clip.collection_id === collectionId ? { ...clip, collection_id: undefined } : clip,
          ),
        });
        await save();
      }),
    };
  });
}

export const useClipboardStore = createClipboardStore(dockApi);
