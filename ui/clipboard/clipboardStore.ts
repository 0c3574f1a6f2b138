// The clipboard store: this page's view of the clipboard library. It holds the library as the dock
// last said it is stored, with that state's revision, and the user's changes not yet stored, laid
// over it by id; what the views show is the one laid over the other. Saves go one at a time, each
// the whole library with every pending change laid over the stored state and that state's
// revision: when the dock holds a newer state (a copy it filed, another window's save), it refuses
// the save, and the changes are laid again over the newer state.
import { create } from "zustand";
import { dockApi, type DockApi } from "../bridge/dockApi";
import { errorText } from "../bridge/errorText";
import { takeEncoding } from "../bridge/libraryCoding";
import type { ClipCollection, ClipItem } from "../bridge/records";
import type { Revision } from "../bridge/revisions";
import { classifyClip } from "./classifyClip";
import { clipTimestamp, newId } from "./clipStamps";
import { keepHeld } from "./keepHeld";
import * as edits from "./libraryEdits";
import { keepLibrary } from "./libraryKeeper";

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
  /**
   * The back end refused a save (size limit, full disk, a file held by another program): the
   * change is not shown any more, and this says why until a save is stored. A new object each time.
   */
  saveProblem: { text: string } | null;
  /** Whether the first load of the library has answered, successfully or not. */
  loaded: boolean;

  /**
   * Loads the library. `announced`, the revision an update event announced, is no news when this
   * page already holds that state (its own save's echo): nothing is loaded then.
   */
  loadLibrary(announced?: Revision): Promise<void>;
  syncSystemClipboard(): Promise<void>;
  captureImageFromClipboard(): Promise<ClipItem>;
  extractOcrForClip(clipId: string): Promise<string>;
  /** Answers whether the clip was stored. */
  addCustomClip(clip: NewClip): Promise<boolean>;
  /** Answers whether the change was stored. */
  updateClip(clipId: string, changes: ClipChanges): Promise<boolean>;
  togglePinClip(clipId: string): Promise<void>;
  removeClip(clipId: string): Removing;
  clearUnpinnedClips(): Removing;
  /**
   * Puts removed clips back into the library as it is now, each where it stood among the others;
   * laid after the removal, the undo always comes after it.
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
  return create<ClipboardState>()((set, get) => {
    const keeper = keepLibrary(api, {
      // Clips and collections that did not change stay the objects the views already show.
      show: ({ clips, collections }) =>
        set({ clips: keepHeld(get().clips, clips, takeEncoding), collections: keepHeld(get().collections, collections) }),
      stored: () => {
        if (get().saveProblem) set({ saveProblem: null });
      },
      refused: (error) => set({ saveProblem: { text: saveFailureText(error) } }),
      loaded: () => {
        if (!get().loaded) set({ loaded: true });
      },
      held: () => get().clips,
    });

    // What is removed is known at once, for the undo; the removal goes by id, so clips filed
    // meanwhile stay.
    const removeWhere = (gone: (clip: ClipItem) => boolean): Removing => {
      const { clips } = get();
      const removed = clips.filter(gone);
      const order = clips.map((clip) => clip.id);
      const saved = keeper.change(edits.removeClips(new Set(removed.map((clip) => clip.id))));
      return { removed, order, saved: saved.then(() => undefined) };
    };

    return {
      clips: [],
      collections: [],
      isExtractingOcrId: null,
      saveProblem: null,
      loaded: false,

      loadLibrary: (announced) => keeper.load(announced),

      async syncSystemClipboard() {
        try {
          const text = (await api.readSystemClipboardText())?.trim() ?? "";
          if (text.length < 1 || text.length > MAX_SYNCED_LENGTH) return;
          const { clips } = get();
          if (clips[0]?.content === text) return;
          if (clips.find((clip) => !clip.pinned)?.content === text) return;
          const { clip_type, is_sensitive } = classifyClip(text);
          await keeper.change(
            edits.fileText({ id: newId("clip-"), content: text, clip_type, pinned: false, timestamp: clipTimestamp(), is_sensitive }),
          );
        } catch {
          // A clipboard that cannot be read files nothing.
        }
      },

      async captureImageFromClipboard() {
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
        const samePath = (other: ClipItem) => other.wsl_path === image.wsl_path || other.content === image.wsl_path;
        // A capture the back end does not store (a library past its limit) is no capture.
        if (!(await keeper.change(edits.fileClip(clip, samePath)))) throw new RefusedSave(get().saveProblem?.text ?? "");
        return clip;
      },

      async extractOcrForClip(clipId) {
        const clip = get().clips.find((c) => c.id === clipId);
        if (!clip) throw new Error("Item não encontrado");
        set({ isExtractingOcrId: clipId });
        let text: string;
        try {
          text = await api.extractImageOcr(clip.windows_path || clip.content);
        } finally {
          set({ isExtractingOcrId: null });
        }
        await keeper.change(edits.editClip(clipId, { ocr_text: text }));
        return text;
      },

      addCustomClip({ content, clip_type, pinned, shortcut, collection_id, ocr_text }) {
        const classified = classifyClip(content);
        return keeper.change(
          edits.addClip({
            id: newId("clip-"),
            content,
            clip_type: clip_type || classified.clip_type,
            pinned: pinned ?? true,
            timestamp: clipTimestamp(),
            is_sensitive: classified.is_sensitive,
            shortcut: shortcut?.trim() || undefined,
            collection_id,
            ocr_text,
          }),
        );
      },

      // A clip another window removed meanwhile takes no change.
      updateClip: async (clipId, changes) => (await keeper.change(edits.editClip(clipId, changes))) && keeper.stores(clipId),

      // The pin the user chose is what is saved, whatever another window did to it meanwhile.
      async togglePinClip(clipId) {
        const clip = get().clips.find((c) => c.id === clipId);
        if (clip) await keeper.change(edits.editClip(clipId, { pinned: !clip.pinned }));
      },

      removeClip: (clipId) => removeWhere((clip) => clip.id === clipId),

      clearUnpinnedClips: () => removeWhere((clip) => !clip.pinned && !clip.shortcut),

      async restoreClips({ removed, order }) {
        await keeper.change(edits.restoreClips(removed, order));
      },

      async addCollection(name, color) {
        await keeper.change(edits.addCollection({ id: newId("col-"), name: name.trim(), color }));
      },

      async removeCollection(collectionId) {
        await keeper.change(edits.removeCollection(collectionId));
      },
    };
  });
}

export const useClipboardStore = createClipboardStore(dockApi);
