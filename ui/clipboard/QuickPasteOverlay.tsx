import { AlertCircle, Clipboard, Maximize2, Search, Zap } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { errorText } from "../bridge/errorText";
import { useLayer } from "../bridge/floatingLayer";
import { useDialogFocus } from "../bridge/useDialogFocus";
import { useClipboardStore } from "./clipboardStore";
import { listClips } from "./clipFilters";
import { openLibraryWindow } from "./openLibraryWindow";
import { QuickPastePreview } from "./quickpaste/QuickPastePreview";
import { QuickPasteRow } from "./quickpaste/QuickPasteRow";
import { useQuickPasteKeys } from "./quickpaste/useQuickPasteKeys";
import { clipWithTrigger } from "./triggerRule";

export interface QuickPasteOverlayProps {
  isOpen: boolean;
  onClose: () => void;
}

// The success label shows this long before the overlay closes after a paste.
const CLOSE_AFTER_PASTE_MS = 220;
const FOCUS_DELAY_MS = 40;

/** Picks a clip from the keyboard and pastes it into the application that was in front. */
export function QuickPasteOverlay({ isOpen, onClose }: QuickPasteOverlayProps) {
  const clips = useClipboardStore((state) => state.clips);
  const shortcut = useDockStore((state) => state.shortcuts?.quick_paste) || "Ctrl+Alt+V";
  const [queryText, setQueryText] = useState("");
  const [selectedIndex, setSelectedIndex] = useState(0);
  const [justPasted, setJustPasted] = useState(false);
  const [pasteFailure, setPasteFailure] = useState<string | null>(null);
  const searchField = useRef<HTMLInputElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    if (!isOpen) return;
    const { loadLibrary, syncSystemClipboard } = useClipboardStore.getState();
    void loadLibrary();
    void syncSystemClipboard();
    setQueryText("");
    setSelectedIndex(0);
    setJustPasted(false);
    setPasteFailure(null);
    const focus = setTimeout(() => searchField.current?.focus(), FOCUS_DELAY_MS);
    return () => {
      clearTimeout(focus);
      clearTimeout(closeTimer.current);
    };
  }, [isOpen]);

  const results = listClips(clips, queryText);
  const index = selectedIndex < results.length ? selectedIndex : 0;
  const selected = results[index];

  /** Types the text into the application that was in front, then closes; a failure keeps it open and says why. */
  const paste = async (text: string) => {
    setJustPasted(true);
    setPasteFailure(null);
    try {
      await dockApi.pasteIntoActiveApp(text);
    } catch (error) {
      console.error("Falha ao colar no aplicativo ativo:", error);
      setJustPasted(false);
      setPasteFailure(errorText(error) || "Falha ao colar no aplicativo ativo.");
      return;
    }
    closeTimer.current = setTimeout(() => {
      setJustPasted(false);
      close.current();
    }, CLOSE_AFTER_PASTE_MS);
  };

  useQuickPasteKeys(isOpen, { results, index, setSelectedIndex, paste });
  useDialogFocus(panel, onClose, isOpen);
  // The overlay covers the window: it closes every popover and menu, and Escape is its own.
  const layerMarks = useLayer(isOpen, onClose, { escape: false });

  if (!isOpen) return null;

  /** A trigger typed with a blank after it pastes the clip it names, in any letter case. */
  const onQueryChange = (text: string) => {
    setQueryText(text);
    setSelectedIndex(0);
    if (!text.endsWith(" ")) return;
    const named = clipWithTrigger(clips, text);
    if (named) void paste(named.content);
  };

  return (
    <div className="fixed inset-0 z-[90] flex items-center justify-center bg-black/50 p-4 backdrop-blur-sm" onClick={onClose} {...layerMarks}>
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label="Quick Paste"
        className="flex max-h-full w-full max-w-2xl flex-col overflow-hidden rounded-3xl border border-white/10 bg-neutral-900/95 text-sm text-white shadow-2xl"
        onClick={(event) => event.stopPropagation()}
      >
        <header className="flex shrink-0 items-center gap-3 border-b border-white/10 px-4 py-3">
          <Search size={18} className="shrink-0 text-amber-400" />
          <input
            ref={searchField}
            value={queryText}
            onChange={(event) => onQueryChange(event.target.value)}
            placeholder="Quick Paste: busque texto, OCR em imagens ou digite ;atalho + espaço..."
            data-no-shortcut-expand="true"
            className="min-w-0 flex-1 bg-transparent outline-none placeholder:text-white/50"
          />
          <button
            type="button"
            title="Abrir janela completa da Biblioteca de Clipboard"
            onClick={() => {
              onClose();
              openLibraryWindow();
            }}
            className="flex items-center gap-1 rounded-lg bg-white/5 px-2 py-1 text-xs text-white/70 hover:bg-white/10 hover:text-white"
          >
            <Maximize2 size={12} /> Biblioteca
          </button>
          <span className="rounded border border-white/10 px-1.5 py-0.5 font-mono text-[10px] text-white/60">ESC</span>
        </header>

        {/* In a short window (a large zoom) the list and the preview give up height first: the
            search field and the paste button stay in view. */}
        <div className="grid h-[290px] min-h-0 grid-cols-12">
          {results.length ? (
            <ul role="listbox" aria-label="Clips" className="col-span-7 space-y-1 overflow-y-auto border-r border-white/10 p-2">
              {results.map((clip, position) => (
                <QuickPasteRow
                  key={clip.id}
                  clip={clip}
                  position={position}
                  selected={position === index}
                  onSelect={() => setSelectedIndex(position)}
                  onPaste={() => void paste(clip.content)}
                />
              ))}
            </ul>
          ) : (
            <div className="col-span-7 flex flex-col items-center justify-center gap-2 border-r border-white/10 text-white/60">
              <Clipboard size={28} className="opacity-40" />
              Nenhum clip ou texto OCR encontrado
            </div>
          )}
          <QuickPastePreview clip={selected} justPasted={justPasted} onPaste={(text) => void paste(text)} />
        </div>

        {pasteFailure && (
          <p role="alert" className="flex shrink-0 items-center gap-2 border-t border-rose-400/30 bg-rose-500/15 px-4 py-2 text-xs font-semibold text-rose-200">
            <AlertCircle size={14} className="shrink-0" />
            {pasteFailure}
          </p>
        )}
        <footer className="flex shrink-0 flex-wrap items-center justify-between gap-x-3 border-t border-white/10 px-4 py-2 text-[11px] text-white/60">
          <span>
            Atalho Global: <b className="text-white/70">{shortcut}</b> • Setas navegam • <b className="text-white/70">Enter</b> cola
          </span>
          <span className="flex items-center gap-1 text-amber-400">
            <Zap size={11} /> Digite ;atalho + espaço para expandir
          </span>
        </footer>
      </div>
    </div>
  );
}
