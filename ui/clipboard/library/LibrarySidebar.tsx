import { Code, Image, Layers, Link, Palette, Pin, Trash2, Zap, type LucideIcon } from "lucide-react";
import type { Notify } from "../../bridge/useToast";
import { useClipboardStore, type Removing } from "../clipboardStore";
import { passesView, type ClipFilter } from "../clipFilters";
import { CollectionsSection } from "./CollectionsSection";
import { TriggerTester } from "./TriggerTester";

const VIEWS: [ClipFilter, string, LucideIcon][] = [
  ["all", "Timeline Visual", Layers],
  ["image", "Screenshots & OCR", Image],
  ["shortcuts", "Inline Shortcuts (;)", Zap],
  ["pinned", "Itens Fixados", Pin],
  ["code", "Snippets de Código", Code],
  ["link", "Links & URLs", Link],
  ["color", "Paleta de Cores", Palette],
];

interface LibrarySidebarProps {
  activeFilter: string;
  onChoose(view: string): void;
  notify: Notify;
  undoable(text: string, removal: Removing): void;
}

export function LibrarySidebar({ activeFilter, onChoose, notify, undoable }: LibrarySidebarProps) {
  const clips = useClipboardStore((state) => state.clips);
  const unsaved = useClipboardStore((state) => state.saveProblem !== null);
  const loaded = useClipboardStore((state) => state.loaded);

  return (
    <aside className="flex flex-col gap-5 overflow-y-auto border-r border-white/10 p-3">
      <nav className="space-y-0.5">
        {VIEWS.map(([view, label, Icon]) => (
          <button
            key={view}
            type="button"
            aria-pressed={activeFilter === view}
            onClick={() => onChoose(view)}
            className={`flex w-full items-center gap-2 rounded-lg px-2 py-1.5 text-left text-xs ${
              activeFilter === view ? "bg-indigo-500/20 text-indigo-100" : "text-white/70 hover:bg-white/5"
            }`}
          >
            <Icon size={14} className="shrink-0" />
            <span className="flex-1 truncate">{label}</span>
            <span className="text-[10px] text-white/60">{clips.filter((clip) => passesView(clip, view)).length}</span>
          </button>
        ))}
      </nav>
      <CollectionsSection activeFilter={activeFilter} onChoose={onChoose} notify={notify} />
      <TriggerTester notify={notify} />
      <div className="mt-auto flex flex-wrap items-center justify-between gap-x-2 gap-y-1 border-t border-white/10 pt-3 text-xs text-white/60">
        {/* After a refused save the list shown is not the one stored. */}
        {!loaded ? (
          <span className="whitespace-nowrap">Carregando itens...</span>
        ) : unsaved ? (
          <span className="whitespace-nowrap font-semibold text-rose-400">{clips.length} itens · não salvos</span>
        ) : (
          <span className="whitespace-nowrap">{clips.length} itens salvos</span>
        )}
        <button
          type="button"
          onClick={() => undoable("Itens não fixados foram limpos!", useClipboardStore.getState().clearUnpinnedClips())}
          className="flex items-center gap-1 whitespace-nowrap text-rose-400 hover:text-rose-300"
        >
          <Trash2 size={12} /> Limpar soltos
        </button>
      </div>
    </aside>
  );
}
