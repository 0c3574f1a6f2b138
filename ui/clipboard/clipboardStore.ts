// The clipboard store: this page's copy of the clipboard library. Every change is applied to the
// state at once and then saved whole, clips and collections together, through the bridge.
//
// A whole-library save replaces what the back end holds, so it must start from the library the
// back end last had: after this page missed events (its event stream ended), the next change
// reloads the library first.
import { create } from "zustand";
import { dockApi, type DockApi } from "../bridge/dockApi";
import { errorText } from "../bridge/errorText";
import { EVENTS_MISSED } from "../bridge/missedEvents";
import type { ClipCollection, ClipItem } from "../bridge/records";
import { arrangeClips } from "./arrangeClips";
import { classifyClip } from "./classifyClip";
import { clipTimestamp, newId } from "./clipStamps";

/** A clip the user makes; what is left out takes the store's defaults. */
export interface NewClip {
  content: string;
  clip_type?: string;
  pinned?: boolean;
  shortcut?: string;
  collection_id?: string;
  ocr_text?: string;
}

/** Changes to a clip; a member set to undefined is cleared (and so sent absent). */
export type ClipChanges = Partial<Omit<ClipItem, "id">>;

export interface ClipboardState {
  clips: ClipItem[];
  collections: ClipCollection[];
  /** The clip whose text recognition is running. */
  isExtractingOcrId: string | null;
  /** Why the last save failed (the library keeps what was stored before); null after a save that worked. */
  saveError: string | null;

  loadLibrary(): Promise<void>;
  syncSystemClipboard(): Promise<void>;
  captureImageFromClipboard(): Promise<ClipItem>;
  extractOcrForClip(clipId: string): Promise<string>;
  addCustomClip(clip: NewClip): Promise<void>;
  updateClip(clipId: string, changes: ClipChanges): Promise<void>;
  togglePinClip(clipId: string): Promise<void>;
  removeClip(clipId: string): Promise<void>;
  clearUnpinnedClips(): Promise<void>;
  addCollection(name: string, color: string): Promise<void>;
  removeCollection(collectionId: string): Promise<void>;
}

/** What a save too large for the browser front's body limit says (the back end's own text). */
const LIBRARY_TOO_LARGE =
  "Falha ao salvar biblioteca de clipboard: a biblioteca passaria do limite de 128 MB. Exclua alguns prints ou itens grandes e tente de novo.";

function saveFailureText(error: unknown): string {
  const text = errorText(error);
  if (text.startsWith("HTTP 413")) return LIBRARY_TOO_LARGE;
  return text || "Falha ao salvar biblioteca de clipboard";
}

/** Texts of 8,000 UTF-16 units and more are not filed. */
const MAX_SYNCED_LENGTH = 7999;

export function createClipboardStore(api: DockApi) {
  let missedEvents = false;
  if (typeof window !== "undefined") window.addEventListener(EVENTS_MISSED, () => (missedEvents = true));

  return create<ClipboardState>()((set, get) => {
    /** Saves the whole library; answers whether it was stored, a failure's text kept in `saveError`. */
    const save = async (): Promise<boolean> => {
      const { clips, collections } = get();
      try {
        await api.saveClipboardLibrary({ clips, collections });
        if (get().saveError !== null) set({ saveError: null });
        return true;
      } catch (error) {
        set({ saveError: saveFailureText(error) });
        return false;
      }
    };
    /** A change, run on the library reloaded first when events may have been missed. */
    const change =
      <A extends unknown[], R>(operation: (...args: A) => Promise<R>) =>
      (...args: A): Promise<R> => {
        if (!missedEvents) return operation(...args);
        missedEvents = false;
        return get()
          .loadLibrary()
          .then(() => operation(...args));
      };
    /** Sets the arranged clip list, then saves the whole library. */
    const saveClips = (clips: ClipItem[]) => {
      set({ clips: arrangeClips(clips) });
      return save();
    };
    const editClip = (clipId: string, edit: (clip: ClipItem) => ClipItem) =>
      saveClips(get().clips.map((clip) => (clip.id === clipId ? edit(clip) : clip)));

    return {
      clips: [],
      collections: [],
      isExtractingOcrId: null,
      saveError: null,

      async loadLibrary() {
        try {
          const library = await api.loadClipboardLibrary();
          set({ clips: arrangeClips(library.clips ?? []), collections: library.collections ?? [] });
        } catch (error) {
          console.error("Erro ao carregar biblioteca de clipboard:", error);
        }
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
        if (!(await saveClips([clip, ...others]))) throw new Error(get().saveError ?? "");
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
        await saveClips([clip, ...get().clips]);
      }),

      updateClip: change(async (clipId: string, changes: ClipChanges) => {
        await editClip(clipId, (clip) => ({ ...clip, ...changes }));
      }),

      togglePinClip: change(async (clipId: string) => {
        await editClip(clipId, (clip) => ({ ...clip, pinned: !clip.pinned }));
      }),

      removeClip: change(async (clipId: string) => {
        await saveClips(get().clips.filter((clip) => clip.id !== clipId));
      }),

      clearUnpinnedClips: change(async () => {
        await saveClips(get().clips.filter((clip) => clip.pinned || !!clip.shortcut));
      }),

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
