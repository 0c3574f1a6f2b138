import { useState } from "react";

interface Draft {
  clipId: string | undefined;
  text: string;
  /** The stored text the draft started from. */
  base: string;
  /** The back end refused to store the draft: what the store shows of it is not stored. */
  refused: boolean;
}

export interface ClipDraft {
  text: string;
  edit(text: string): void;
  /**
   * Saves the draft, or `text` in its place, to the clip it was typed for; a refused save keeps it,
   * unsaved, in the field.
   */
  commit(save: (clipId: string, text: string) => Promise<boolean>, text?: string): Promise<void>;
}

/**
 * A field's draft of one clip's stored text. Another clip, or a change of the stored text while the
 * draft is untouched, starts it afresh; a reload (a copy filed meanwhile) never replaces what the
 * user typed and has not stored.
 */
export function useClipDraft(clipId: string | undefined, stored: string): ClipDraft {
  const fresh = (): Draft => ({ clipId, text: stored, base: stored, refused: false });
  const [draft, setDraft] = useState<Draft>(fresh);
  let current = draft;
  const untouched = !draft.refused && (draft.text === draft.base || draft.text === stored);
  if (draft.clipId !== clipId || (draft.base !== stored && untouched)) {
    current = fresh();
    setDraft(current);
  }
  return {
    text: current.text,
    edit: (text) => setDraft((last) => ({ ...last, text })),
    async commit(save, text = current.text) {
      const id = current.clipId;
      if (id === undefined) return;
      if (text !== current.text) setDraft((last) => ({ ...last, text }));
      const refused = !(await save(id, text));
      setDraft((last) => (last.clipId === id && last.text === text ? { ...last, refused } : last));
    },
  };
}
