// The clipboard library as the dock stores it, with its revision, and this page's changes not yet
// stored, laid over it. A save sends every pending change laid over the stored state with that
// state's revision; the dock refuses it when it holds a newer state (a copy it filed, another
// window's save meanwhile), and the changes are then laid again over the newer state. Nothing older
// than the state held replaces it: a load answered before a save but landing after it is dropped.
import type { DockApi } from "../bridge/dockApi";
import { takeEncoding } from "../bridge/libraryCoding";
import { EVENTS_MISSED } from "../bridge/missedEvents";
import type { ClipItem } from "../bridge/records";
import { isConflict, isKnown, isOlder, LIBRARY_CONFLICT, revisionOf, type Revision } from "../bridge/revisions";
import { arrangeClips } from "./arrangeClips";
import { keepHeld } from "./keepHeld";
import type { Library, LibraryEdit } from "./libraryEdits";

export interface LibraryKeeper {
  /** Loads the library, unless `announced` (an event's revision) is the state held or an older one. */
  load(announced?: Revision): Promise<void>;
  /** Lays `edit` over the library at once and saves it; answers whether it was stored. */
  change(edit: LibraryEdit): Promise<boolean>;
  /** Whether the library as stored holds the clip. */
  stores(clipId: string): boolean;
}

/** What the keeper tells the page. */
export interface KeeperViews {
  /** The library to show: the pending changes laid over the stored one. */
  show(library: Library): void;
  /** A save was stored. */
  stored(): void;
  /** A save was refused, for another reason than a newer stored state; its changes are dropped. */
  refused(error: unknown): void;
  /** A load has answered, successfully or not. */
  loaded(): void;
  /** The clips the page holds: a load keeps their image previews where unchanged. */
  held(): readonly ClipItem[];
}

interface Pending {
  edit: LibraryEdit;
  settle(stored: boolean): void;
}

/** The changes laid in order over `base`, each followed by the arrangement of the clips; `base` itself when none changes anything. */
function layOver(base: Library, changes: readonly Pending[]): Library {
  return changes.reduce((library, { edit }) => {
    const next = edit(library);
    return next === library ? library : { ...next, clips: arrangeClips(next.clips) };
  }, base);
}

const ignore = () => undefined;

export function keepLibrary(api: Pick<DockApi, "loadClipboardLibrary" | "saveClipboardLibrary">, views: KeeperViews): LibraryKeeper {
  let stored: Library = { clips: [], collections: [] };
  let revision: Revision = null;
  let everLoaded = false;
  let pending: Pending[] = [];
  // Set when the page's event stream ended: back-end changes may have gone unseen, so the next
  // save starts from a reload.
  let missedEvents = false;
  if (typeof window !== "undefined") window.addEventListener(EVENTS_MISSED, () => (missedEvents = true));

  const show = () => views.show(layOver(stored, pending));

  const loadNow = async () => {
    try {
      const library = await api.loadClipboardLibrary(views.held());
      const answered = revisionOf(library);
      if (isOlder(answered, revision)) return;
      // Clips and collections that did not change stay the objects held; a kept clip takes its
      // encoding from the new answer.
      stored = {
        clips: keepHeld(stored.clips, arrangeClips(library.clips ?? []), takeEncoding),
        collections: keepHeld(stored.collections, library.collections ?? []),
      };
      revision = answered;
      everLoaded = true;
      show();
    } catch (error) {
      console.error("Erro ao carregar biblioteca de clipboard:", error);
    } finally {
      views.loaded();
    }
  };

  // Loads asked for at once (two views of the page hearing the same event) are one load; a load
  // asked for while another is under way follows it, so that it sees what changed meanwhile. An
  // event heard during this page's own save is judged once the save has answered: its echo
  // announces the revision the save answered, which is no news.
  let loading: Promise<void> = Promise.resolve();
  let nextLoad: Promise<void> | null = null;
  let announcedToNext = -Infinity;
  let saveAnswered: Promise<unknown> = Promise.resolve();
  const loadIfNews = async () => {
    const announced = announcedToNext;
    announcedToNext = -Infinity;
    await saveAnswered;
    if (isKnown(announced, revision)) return;
    await loadNow();
  };
  const load = (announced?: Revision) => {
    announcedToNext = Math.max(announcedToNext, announced ?? Infinity);
    nextLoad ??= loading.then(() => {
      nextLoad = null;
      return (loading = loadIfNews());
    });
    return nextLoad;
  };

  const settle = (changes: readonly Pending[], wasStored: boolean) => {
    pending = pending.filter((change) => !changes.includes(change));
    for (const change of changes) change.settle(wasStored);
  };

  // One save at a time; each takes every change pending when it starts.
  let saving: Promise<void> = Promise.resolve();
  const saveAll = async () => {
    if (pending.length === 0) return;
    if (missedEvents || !everLoaded) {
      missedEvents = false;
      await load();
    }
    for (;;) {
      const changes = [...pending];
      const data = layOver(stored, changes);
      if (data === stored) return settle(changes, true);
      const base = revision;
      const request = api.saveClipboardLibrary(data, base);
      saveAnswered = request.then(ignore, ignore);
      try {
        const answered = await request;
        const saved = typeof answered === "number" ? answered : null;
        // A load during the save may already have brought a newer state, this save in it.
        if (!isOlder(saved, revision)) {
          stored = data;
          revision = saved;
        }
        settle(changes, true);
        views.stored();
        return show();
      } catch (error) {
        if (isConflict(error, LIBRARY_CONFLICT)) {
          await load();
          // Laid again over the newer state; a reload that brought none ends here.
          if (revision !== base) continue;
        }
        settle(changes, false);
        views.refused(error);
        return show();
      }
    }
  };

  return {
    load,
    change: (edit) =>
      new Promise<boolean>((settleChange) => {
        pending.push({ edit, settle: settleChange });
        show();
        saving = saving.then(saveAll);
      }),
    stores: (clipId) => stored.clips.some((clip) => clip.id === clipId),
  };
}
