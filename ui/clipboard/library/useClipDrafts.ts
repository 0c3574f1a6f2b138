import { useCallback, useMemo, useState } from "react";

interface Draft {
  text: string;
  /** The stored text the draft started from: typing it again gives the draft up. */
  base: string;
  /** The back end refused to store the draft: a reload showing the stored text never replaces it. */
  refused: boolean;
}

export interface ClipDrafts {
  /** What the field shows for the clip: its draft, or else its stored text. */
  text(clipId: string, stored: string): string;
  edit(clipId: string, stored: string, text: string): void;
  /**
   * After `text` was saved in the clip's field, in place of what the field showed then (`shown`):
   * stored, the draft is done; refused, the text stays as the clip's draft. Text typed meanwhile
   * stays as it is.
   */
  settle(clipId: string, text: string, stored: boolean, shown?: string): void;
  /** Saves `text` with `save`, the field showing it meanwhile; answers whether it was stored. */
  commit(clipId: string, stored: string, text: string, save: (text: string) => Promise<boolean>): Promise<boolean>;
}

/**
 * One field's drafts, each kept with the clip it was typed for as long as the view lives, until it
 * is stored or given up: choosing another clip, a reload or a refused save never takes it away,
 * and a draft is never shown or saved for another clip.
 */
export function useClipDrafts(): ClipDrafts {
  const [drafts, setDrafts] = useState<ReadonlyMap<string, Draft>>(() => new Map());

  const change = useCallback((clipId: string, next: (draft: Draft | undefined) => Draft | undefined) => {
    setDrafts((all) => {
      const before = all.get(clipId);
      const after = next(before);
      if (after === before) return all;
      const changed = new Map(all);
      if (after) changed.set(clipId, after);
      else changed.delete(clipId);
      return changed;
    });
  }, []);

  const edit = useCallback(
    (clipId: string, stored: string, text: string) =>
      change(clipId, (draft) => {
        const base = draft?.base ?? stored;
        const refused = draft?.refused ?? false;
        return !refused && text === base ? undefined : { text, base, refused };
      }),
    [change],
  );

  const settle = useCallback(
    (clipId: string, text: string, stored: boolean, shown = text) =>
      change(clipId, (draft) => {
        if (draft && draft.text !== shown) return draft;
        return stored ? undefined : { text, base: draft?.base ?? text, refused: true };
      }),
    [change],
  );

  return useMemo(
    () => ({
      text: (clipId, stored) => drafts.get(clipId)?.text ?? stored,
      edit,
      settle,
      async commit(clipId, stored, text, save) {
        change(clipId, (draft) => ({ text, base: draft?.base ?? stored, refused: draft?.refused ?? false }));
        const accepted = await save(text);
        settle(clipId, text, accepted);
        return accepted;
      },
    }),
    [drafts, change, edit, settle],
  );
}
