import { Clipboard, Image, Plus, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { DataFileNotice } from "../bridge/DataFileNotice";
import { tabbables } from "../bridge/focusables";
import { Toast } from "../bridge/Toast";
import { useToast } from "../bridge/useToast";
import type { ClipItem } from "../bridge/records";
import { RefusedSave, useClipboardStore, type Removing } from "./clipboardStore";
import { listClips } from "./clipFilters";
import { ClipInspector } from "./library/ClipInspector";
import { LibrarySidebar } from "./library/LibrarySidebar";
import { LibraryTimeline } from "./library/LibraryTimeline";
import { SnippetDialog, type SnippetDraft } from "./library/SnippetDialog";
import { offerUndo } from "./offerUndo";
import { toTrigger } from "./triggerRule";
import { useRefusalMessages } from "./useRefusalMessages";

// A library kept aside while the window stayed open is said when it is brought forward.
const LIBRARY_OPENED = ["clipboard-library-opened"] as const;

export interface ClipboardLibraryViewProps {
  isStandaloneWindow?: boolean;
  onClose?: () => void;
}

/** The whole clipboard library: views and collections, a timeline with search, and an inspector. */
export function ClipboardLibraryView({ isStandaloneWindow = false, onClose }: ClipboardLibraryViewProps) {
  const clips = useClipboardStore((state) => state.clips);
  const [activeFilter, setActiveFilter] = useState("all");
  const [searchText, setSearchText] = useState("");
  const [selectedClipId, setSelectedClipId] = useState<string | null>(null);
  // The clip being edited in the inspector stays the inspector's clip until the user chooses
  // another clip, view or search: a clip removed or changed elsewhere meanwhile never hands the
  // typing on to another clip.
  const [editedClipId, setEditedClipId] = useState<string | null>(null);
  const lastEdited = useRef<ClipItem>();
  const { toast, show: notify, clear: dismissToast, hold: holdToast } = useToast();
  const [snippetDialogOpen, setSnippetDialogOpen] = useState(false);
  const [snippet, setSnippet] = useState<SnippetDraft>({ trigger: ";", collectionId: "", content: "" });
  const inspector = useRef<HTMLDivElement>(null);

  useEffect(() => void useClipboardStore.getState().loadLibrary(), []);
  useRefusalMessages(notify);

  // "Desfazer" goes away with its message: the keyboard goes back to the timeline's chosen clip.
  const dismissUndo = () => {
    dismissToast();
    requestAnimationFrame(() => {
      if (document.activeElement && document.activeElement !== document.body) return;
      document.querySelector<HTMLElement>('[aria-label="Timeline"] [role="option"][tabindex="0"]')?.focus();
    });
  };
  const undoable = (text: string, removal: Removing) => offerUndo(notify, dismissUndo, text, removal);
  const listed = listClips(clips, searchText, activeFilter);
  const edited = editedClipId === null ? undefined : clips.find((clip) => clip.id === editedClipId);
  if (edited) lastEdited.current = edited;
  const editedGone = !edited && editedClipId !== null && lastEdited.current?.id === editedClipId ? lastEdited.current : undefined;
  // Otherwise a clip that drops out of the list gives way to the first, and is chosen again when it returns.
  const selected = edited ?? editedGone ?? listed.find((clip) => clip.id === selectedClipId) ?? listed[0];
  const choose = (clipId: string) => {
    setSelectedClipId(clipId);
    setEditedClipId(null);
  };
  const chooseView = (view: string) => {
    setActiveFilter(view);
    setEditedClipId(null);
  };
  const search = (text: string) => {
    setSearchText(text);
    setEditedClipId(null);
  };
  const startEditing = (clipId: string) => {
    setSelectedClipId(clipId);
    setEditedClipId(clipId);
  };

  const capture = async () => {
    try {
      const clip = await useClipboardStore.getState().captureImageFromClipboard();
      choose(clip.id);
      setActiveFilter("image");
      notify("Print capturado e adicionado à biblioteca!");
    } catch (error) {
      // A refused save is said by the refusal messages, with its reason; this is for a missing image.
      if (!(error instanceof RefusedSave)) notify("Nenhuma imagem encontrada no Ctrl+V do Windows", "failed");
    }
  };

  // The dialog closes once the snippet is stored; a refused one stays in it, and answers why.
  const saveSnippet = async (): Promise<string | undefined> => {
    const content = snippet.content.trim();
    if (!content) return undefined;
    const shortcut = toTrigger(snippet.trigger);
    const stored = await useClipboardStore.getState().addCustomClip({
      content,
      shortcut: shortcut || undefined,
      collection_id: snippet.collectionId || undefined,
      pinned: true,
    });
    if (!stored) {
      const refusal = useClipboardStore.getState().saveProblem?.text ?? "Falha ao salvar biblioteca de clipboard.";
      // The list goes back to what is stored: the refused snippet is in the dialog only, so saving
      // it again neither doubles it nor finds its trigger taken by itself.
      void useClipboardStore.getState().loadLibrary();
      return refusal;
    }
    setSnippet((draft) => ({ ...draft, trigger: ";", content: "" }));
    setSnippetDialogOpen(false);
    notify("Novo snippet / atalho adicionado!");
    return undefined;
  };

  return (
    // In a small window (a large zoom) the page scrolls: the header's buttons go under its title,
    // the three columns keep their least sizes and scroll sideways, and the message strip stays (and
    // nothing scrolled into view lies under it).
    <div className="flex h-screen w-screen select-none flex-col overflow-y-auto scroll-pb-11 bg-slate-950 text-white">
      <header className="flex shrink-0 flex-wrap items-center gap-3 border-b border-white/10 bg-slate-900 px-5 py-3">
        <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-amber-500/15 text-amber-400">
          <Clipboard size={16} />
        </span>
        <div className="min-w-[14rem] flex-1">
          <h1 className="text-sm font-bold">Biblioteca de Clipboard, OCR & Inline Shortcuts</h1>
          <p className="text-xs text-white/50">
            Gerencie sua timeline visual, extraia textos de capturas de tela e configure atalhos rápidos (;welcome)
          </p>
        </div>
        <button
          type="button"
          onClick={() => void capture()}
          className="flex shrink-0 items-center gap-1.5 rounded-lg border border-cyan-500/30 bg-cyan-500/15 px-3 py-1.5 text-xs text-cyan-300 hover:bg-cyan-500/25"
        >
          <Image size={14} /> + Capturar Print do Ctrl+V
        </button>
        <button
          type="button"
          onClick={() => setSnippetDialogOpen(true)}
          className="flex shrink-0 items-center gap-1.5 rounded-lg bg-amber-500 px-3 py-1.5 text-xs font-semibold text-neutral-950 hover:bg-amber-400"
        >
          <Plus size={14} /> Novo Snippet / ;Atalho
        </button>
        {!isStandaloneWindow && onClose && (
          <button type="button" aria-label="Fechar" onClick={onClose} className="rounded-lg p-1.5 text-white/50 hover:bg-white/10 hover:text-white">
            <X size={16} />
          </button>
        )}
      </header>
      <DataFileNotice file="clipboard_library.json" openedEvents={LIBRARY_OPENED} />

      {/* Sidebar, timeline and inspector share the width 3 : 5 : 4; at the window's smallest
          width the timeline keeps the room its search field needs. */}
      <div className="grid min-h-[15rem] flex-1 grid-cols-[minmax(12.5rem,3fr)_minmax(27rem,5fr)_minmax(13rem,4fr)] overflow-x-auto overflow-y-hidden">
        <LibrarySidebar activeFilter={activeFilter} onChoose={chooseView} notify={notify} undoable={undoable} />
        <LibraryTimeline
          listed={listed}
          selectedId={selected?.id}
          searchText={searchText}
          onSearch={search}
          onSelect={choose}
          onOpen={() => inspector.current && tabbables(inspector.current)[0]?.focus()}
          undoable={undoable}
        />
        <div ref={inspector} className="contents">
          <ClipInspector clip={selected} gone={!!editedGone} notify={notify} onEdit={startEditing} />
        </div>
      </div>

      {snippetDialogOpen && (
        <SnippetDialog draft={snippet} onDraft={setSnippet} onSubmit={saveSnippet} onClose={() => setSnippetDialogOpen(false)} />
      )}
      {/* The messages' own strip: a message never covers a control (in a page that scrolls, what
          is scrolled into view stops above it). */}
      <footer aria-live="polite" className="sticky bottom-0 flex h-11 shrink-0 items-center justify-center border-t border-white/10 bg-slate-900 px-4">
        {toast && <Toast inline text={toast.text} kind={toast.kind} action={toast.action} onHold={holdToast} />}
      </footer>
    </div>
  );
}
