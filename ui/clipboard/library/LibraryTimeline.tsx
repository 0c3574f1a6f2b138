import { Clipboard, Search } from "lucide-react";
import { useCallback, useRef, type KeyboardEvent } from "react";
import type { ClipItem } from "../../bridge/records";
import { useClipboardStore, type Removing } from "../clipboardStore";
import { ClipCard } from "./ClipCard";

interface LibraryTimelineProps {
  listed: ClipItem[];
  selectedId: string | undefined;
  searchText: string;
  onSearch(text: string): void;
  onSelect(clipId: string): void;
  /** Enter on a clip: the keyboard goes on to the inspector. */
  onOpen(): void;
  undoable(text: string, removal: Removing): void;
}

/**
 * The listed clips, one stop of the Tab key: the arrows (and Home, End) move the selection, and
 * the focus with it. A removed clip hands the focus on to the clip after it (or before it), so
 * the keyboard never drops to the page.
 */
export function LibraryTimeline({ listed, selectedId, searchText, onSearch, onSelect, onOpen, undoable }: LibraryTimelineProps) {
  const loaded = useClipboardStore((state) => state.loaded);
  const list = useRef<HTMLUListElement>(null);
  const searchField = useRef<HTMLInputElement>(null);
  const focusClip = (clipId: string) => list.current?.querySelector<HTMLElement>(`[data-clip-id="${CSS.escape(clipId)}"]`)?.focus();

  const onKeyDown = (event: KeyboardEvent<HTMLUListElement>) => {
    if (!(event.target instanceof HTMLElement) || event.target.getAttribute("role") !== "option") return;
    if (event.key === "Enter") {
      event.preventDefault();
      onOpen();
      return;
    }
    const at = listed.findIndex((clip) => clip.id === selectedId);
    const next = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: listed.length - 1 }[event.key];
    if (next === undefined) return;
    event.preventDefault();
    const clip = listed[Math.min(Math.max(next, 0), listed.length - 1)];
    if (!clip) return;
    onSelect(clip.id);
    focusClip(clip.id);
  };

  // The cards' callbacks stay the same from one draw to the next (so the cards need not draw
  // again) and act on what the timeline shows when they are called.
  const latest = useRef({ listed, selectedId, onSelect, undoable });
  latest.current = { listed, selectedId, onSelect, undoable };
  const select = useCallback((clipId: string) => latest.current.onSelect(clipId), []);
  const remove = useCallback((clip: ClipItem) => {
    const { listed, selectedId, onSelect, undoable } = latest.current;
    const at = listed.indexOf(clip);
    const heir = listed[at + 1] ?? listed[at - 1];
    const card = list.current?.querySelector(`[data-clip-id="${CSS.escape(clip.id)}"]`);
    const hadFocus = !!card?.contains(document.activeElement);
    undoable("Item removido da biblioteca", useClipboardStore.getState().removeClip(clip.id));
    if (heir && clip.id === selectedId) onSelect(heir.id);
    if (!hadFocus) return;
    if (heir) focusClip(heir.id);
    else searchField.current?.focus();
  }, []);

  return (
    <section className="overflow-y-auto border-r border-white/10 p-3">
      <label className="mb-3 flex items-center gap-1.5 rounded-xl border border-white/10 bg-black/30 px-2 py-2 focus-within:border-indigo-500/60">
        <Search size={13} className="shrink-0 text-white/40" />
        <input
          ref={searchField}
          value={searchText}
          onChange={(event) => onSearch(event.target.value)}
          placeholder="Buscar por texto, código, texto reconhecido por OCR ou ;atalho..."
          data-no-shortcut-expand="true"
          className="w-full text-ellipsis bg-transparent text-xs outline-none placeholder:text-[11px] placeholder:text-white/50"
        />
      </label>
      {listed.length === 0 ? (
        // Before the library's first answer an empty list says nothing about the library.
        <div className="flex flex-col items-center gap-2 py-16 text-xs text-white/60">
          <Clipboard size={32} className="opacity-30" />
          {loaded ? "Nenhum item encontrado nesta visualização" : "Carregando biblioteca..."}
        </div>
      ) : (
        <ul ref={list} role="listbox" aria-label="Timeline" onKeyDown={onKeyDown} className="flex flex-col gap-2">
          {listed.map((clip) => (
            <ClipCard key={clip.id} clip={clip} selected={clip.id === selectedId} onSelect={select} onRemove={remove} />
          ))}
        </ul>
      )}
    </section>
  );
}
