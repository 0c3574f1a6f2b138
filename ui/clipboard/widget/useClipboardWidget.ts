// The clipboard widget's state and actions, shared by its button, popover, rows and menu.
import { useState } from "react";
import { dockApi } from "../../bridge/dockApi";
import type { ClipItem } from "../../bridge/records";
import { useToast } from "../../bridge/useToast";
import { RefusedSave, useClipboardStore } from "../clipboardStore";
import { listClips, type ClipFilter } from "../clipFilters";
import { copyText } from "../pageClipboard";
import { useLayer } from "../../bridge/floatingLayer";
import { useTimedValue } from "../../bridge/useTimedValue";
import { offerUndo } from "../offerUndo";
import { toTrigger, triggerRefusal } from "../triggerRule";
import { useRefusalMessages } from "../useRefusalMessages";
import { useCopyMark, type CopyKind } from "./useCopyMark";

/** The clip whose menu is open, and the pointer's position in page pixels when it was asked for. */
export interface ClipMenu {
  clip: ClipItem;
  x: number;
  y: number;
}

export function useClipboardWidget() {
  const clips = useClipboardStore((state) => state.clips);
  const [popoverOpen, setPopoverOpen] = useState(false);
  const [searchText, setSearchText] = useState("");
  const [activeFilter, setActiveFilter] = useState<ClipFilter>("all");
  const [captureStatus, showCaptureStatus] = useTimedValue<{ text: string; failed: boolean }>();
  // The popover's message line: what a removal took, with its undo, or what the dock did not store.
  const { toast: message, show: notify, clear: dismissMessage, hold: holdMessage } = useToast();
  useRefusalMessages(notify);
  const [ocrShown, setOcrShown] = useState<Record<string, boolean>>({});
  const [editor, setEditor] = useState<{ clipId: string; draft: string } | null>(null);
  const [clipMenu, setClipMenu] = useState<ClipMenu | null>(null);
  const { mark, markCopied } = useCopyMark();
  const store = useClipboardStore.getState;

  const visibleClips = listClips(clips, searchText, activeFilter);

  const closePopover = () => {
    setClipMenu(null);
    setEditor(null);
    setPopoverOpen(false);
  };
  // Escape is the widget's own: it closes the innermost open part first.
  const layerMarks = useLayer(popoverOpen, closePopover, { escape: false });

  const copy = (clip: ClipItem, text: string, kind: CopyKind = null) => {
    copyText(text);
    markCopied(clip.id, kind);
  };

  return {
    visibleClips,
    popoverOpen,
    /** Mark the button, the popover and the clip menu as the parts of one floating layer. */
    layerMarks,
    searchText,
    setSearchText,
    activeFilter,
    setActiveFilter,
    captureStatus,
    message,
    holdMessage,
    ocrShown,
    editor,
    clipMenu,
    setClipMenu,
    copied: (clip: ClipItem, kind: CopyKind) => mark?.clipId === clip.id && mark.kind === kind,
    copiedClip: (clip: ClipItem) => mark?.clipId === clip.id,

    setPopoverOpen(open: boolean) {
      if (open && !popoverOpen) void store().syncSystemClipboard();
      if (open) setPopoverOpen(true);
      else closePopover();
    },

    copy,
    removeClip: (clip: ClipItem) => offerUndo(notify, dismissMessage, "Item removido da biblioteca", store().removeClip(clip.id)),
    clearUnpinned: () => offerUndo(notify, dismissMessage, "Itens não fixados foram limpos!", store().clearUnpinnedClips()),
    /** Puts the image's pixels on the clipboard; when that fails, its content goes as text. */
    async copyPixels(clip: ClipItem) {
      if (!clip.windows_path) return;
      try {
        await dockApi.copyImageFileToClipboard(clip.windows_path);
        markCopied(clip.id, "img");
      } catch {
        copy(clip, clip.content);
      }
    },

    async capture() {
      showCaptureStatus({ text: "Capturando...", failed: false });
      try {
        await store().captureImageFromClipboard();
        setActiveFilter("image");
        showCaptureStatus({ text: "Caminho WSL copiado!", failed: false }, 2500);
      } catch (error) {
        // A refused save is said by the refusal messages, with its reason; this is for a missing image.
        showCaptureStatus(error instanceof RefusedSave ? null : { text: "Sem imagem no Ctrl+V", failed: true }, 2500);
      }
    },

    async recognise(clip: ClipItem) {
      try {
        await store().extractOcrForClip(clip.id);
        setOcrShown((shown) => ({ ...shown, [clip.id]: true }));
      } catch {
        showCaptureStatus({ text: "Erro no OCR", failed: true }, 2000);
      }
    },
    toggleOcrPanel: (clip: ClipItem) => setOcrShown((shown) => ({ ...shown, [clip.id]: !shown[clip.id] })),

    openEditor: (clip: ClipItem) => setEditor({ clipId: clip.id, draft: clip.shortcut || ";" }),
    toggleEditor: (clip: ClipItem) =>
      setEditor((open) => (open?.clipId === clip.id ? null : { clipId: clip.id, draft: clip.shortcut || ";" })),
    setEditorDraft: (draft: string) => setEditor((open) => open && { ...open, draft }),
    closeEditor: () => setEditor(null),
    /**
     * Saves the editor's trigger; it closes once the trigger is stored. A refused one is said, and
     * the editor stays open with it.
     */
    async saveShortcut() {
      if (!editor) return;
      const shortcut = toTrigger(editor.draft);
      const refusal = triggerRefusal(shortcut, store().clips, editor.clipId);
      if (refusal) return notify(refusal, "failed");
      if (!(await store().updateClip(editor.clipId, { shortcut: shortcut || undefined }))) return;
      setEditor((open) => (open === editor ? null : open));
    },
  };
}

export type ClipboardWidgetModel = ReturnType<typeof useClipboardWidget>;
