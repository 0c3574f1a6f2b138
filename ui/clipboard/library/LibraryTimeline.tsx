import { Clipboard, Search } from "lucide-react";
import type { ClipItem } from "../../bridge/records";
import type { Removing } from "../clipboardStore";
import { ClipCard } from "./ClipCard";

interface LibraryTimelineProps {
  listed: ClipItem[];
  selectedId: string | undefined;
  searchText: string;
  onSearch(text: string): void;
  onSelect(clipId: string): void;
  undoable(text: string, removal: Removing): void;
}

export function LibraryTimeline({ listed, selectedId, searchText, onSearch, onSelect, undoable }: LibraryTimelineProps) {
  return (
    <section className="overflow-y-auto border-r border-white/10 p-3">
      <label className="mb-3 flex items-center gap-1.5 rounded-xl border border-white/10 bg-black/30 px-2 py-2 focus-within:border-indigo-500/60">
        <Search size={13} className="shrink-0 text-white/40" />
        <input
          value={searchText}
          onChange={(event) => onSearch(event.target.value)}
          placeholder="Buscar por texto, código, texto reconhecido por OCR ou ;atalho..."
          data-no-shortcut-expand="true"
          className="w-full text-ellipsis bg-transparent text-xs outline-none placeholder:text-[11px] placeholder:text-white/50"
        />
      </label>
      {listed.length === 0 ? (
        <div className="flex flex-col items-center gap-2 py-16 text-xs text-white/60">
          <Clipboard size={32} className="opacity-30" />
          Nenhum item encontrado nesta visualização
        </div>
      ) : (
        <ul role="listbox" aria-label="Timeline" className="space-y-2">
          {listed.map((clip) => (
            <ClipCard key={clip.id} clip={clip} selected={clip.id === selectedId} onSelect={() => onSelect(clip.id)} undoable={undoable} />
          ))}
        </ul>
      )}
    </section>
  );
}
