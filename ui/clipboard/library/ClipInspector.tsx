import { AlertTriangle, Check, Copy, FileText, Image, ScanText, Terminal, Zap } from "lucide-react";
import type { ReactNode } from "react";
import { dockApi } from "../../bridge/dockApi";
import { errorText } from "../../bridge/errorText";
import type { Notify } from "../../bridge/useToast";
import type { ClipItem } from "../../bridge/records";
import { useClipboardStore } from "../clipboardStore";
import { copyText } from "../pageClipboard";
import { toTrigger, triggerRefusal } from "../triggerRule";
import { useClipDrafts } from "./useClipDrafts";

const FIELD = "w-full rounded-lg border border-white/10 bg-black/30 p-2 font-mono text-xs outline-none focus:border-indigo-500/60";
const LINK_BUTTON = "flex items-center gap-1 text-[11px] text-indigo-300 hover:text-indigo-200";

function Label({ children }: { children: ReactNode }) {
  return <span className="flex items-center gap-1.5 text-[11px] font-semibold text-white/60">{children}</span>;
}

function WideButton({ className, onClick, children }: { className: string; onClick: () => unknown; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={() => void onClick()}
      className={`flex flex-1 items-center justify-center gap-1.5 whitespace-nowrap rounded-xl px-2 py-2 text-xs font-semibold ${className}`}
    >
      {children}
    </button>
  );
}

interface ClipInspectorProps {
  clip: ClipItem | undefined;
  /** The clip left the library while it was being edited: it is still shown, and nothing is saved. */
  gone?: boolean;
  notify: Notify;
  /** The user started editing `clipId`: it stays the inspector's clip until another one is chosen. */
  onEdit(clipId: string): void;
}

/** Edits and uses the selected clip: its collection, trigger, content and recognised text. */
export function ClipInspector({ clip, gone = false, notify, onEdit }: ClipInspectorProps) {
  const collections = useClipboardStore((state) => state.collections);
  const extracting = useClipboardStore((state) => !!clip && state.isExtractingOcrId === clip.id);
  const contents = useClipDrafts();
  const shortcuts = useClipDrafts();
  const notes = useClipDrafts();

  if (!clip) {
    return (
      <section className="flex items-center justify-center p-6 text-center text-xs text-white/60">
        Selecione um item na timeline para inspecionar
      </section>
    );
  }

  const store = useClipboardStore.getState();
  const clipId = clip.id;
  const isImage = clip.clip_type === "image";
  const content = contents.text(clipId, clip.content);
  const shortcut = shortcuts.text(clipId, clip.shortcut ?? "");
  const ocr = notes.text(clipId, clip.ocr_text ?? "");
  const copy = (text: string, message: string) => {
    copyText(text);
    notify(message);
  };

  // A refused trigger stays in its field, and the clip keeps the one it had. Only a stored one is
  // called saved.
  const saveShortcut = async () => {
    if (gone) return;
    const trigger = toTrigger(shortcut);
    const refusal = triggerRefusal(trigger, store.clips, clipId);
    if (refusal) return notify(refusal, "failed");
    const stored = await shortcuts.commit(clipId, clip.shortcut ?? "", trigger, (text) =>
      store.updateClip(clipId, { shortcut: text || undefined }),
    );
    if (stored) notify(trigger ? `Atalho ${trigger} salvo!` : "Atalho removido");
  };

  const saveNote = async () => {
    if (gone) return;
    if (await notes.commit(clipId, clip.ocr_text ?? "", ocr, (text) => store.updateClip(clipId, { ocr_text: text }))) {
      notify("Texto do OCR atualizado!");
    }
  };

  // The recognised text belongs to the clip it was read from, whichever clip is shown when it
  // comes: it replaces what that clip's field showed, and stays there if the library refused it.
  const recognise = async () => {
    try {
      const text = await store.extractOcrForClip(clipId);
      const stored = useClipboardStore.getState().saveProblem === null;
      notes.settle(clipId, text, stored, ocr);
      // A refusal is said by the refusal messages.
      if (stored) notify("Texto extraído da imagem via OCR!");
    } catch {
      notify("Falha ao extrair OCR desta imagem.", "failed");
    }
  };

  const copyPixels = async () => {
    if (!clip.windows_path) return;
    try {
      await dockApi.copyImageFileToClipboard(clip.windows_path);
      notify("Imagem em pixels copiada para o Ctrl+V!");
    } catch (error) {
      // The back end's own sentence says why (a missing file, a script that could not start).
      notify(errorText(error) || "Falha ao copiar a imagem.", "failed");
    }
  };

  const pasteIntoApp = async () => {
    try {
      await dockApi.pasteIntoActiveApp(clip.content);
      notify("Enviado para colagem!");
    } catch (error) {
      notify(errorText(error) || "Falha ao colar no aplicativo ativo.", "failed");
    }
  };

  return (
    <section className="flex flex-col gap-4 overflow-y-auto p-4" onFocus={() => onEdit(clipId)}>
      {gone && (
        <p role="alert" className="flex items-start gap-1.5 rounded-lg border border-rose-400/30 bg-rose-500/15 px-3 py-2 text-xs text-rose-200">
          <AlertTriangle size={13} className="mt-px shrink-0" />
          Este item foi excluído da biblioteca. O que você digitar aqui não será salvo.
        </p>
      )}
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="flex shrink-0 items-center gap-1.5 whitespace-nowrap text-sm font-semibold">
          <FileText size={15} className="text-indigo-300" /> Inspeção do Clip
        </h2>
        <select
          aria-label="Coleção"
          value={clip.collection_id ?? ""}
          disabled={gone}
          onChange={(event) => void store.updateClip(clipId, { collection_id: event.target.value || undefined })}
          className="min-w-[9rem] max-w-full flex-1 truncate rounded-lg border border-white/10 bg-slate-900 px-2 py-1 text-xs outline-none focus-visible:border-indigo-500/60"
        >
          <option value="">Sem pasta</option>
          {collections.map((collection) => (
            <option key={collection.id} value={collection.id}>
              📁 {collection.name}
            </option>
          ))}
        </select>
      </div>

      <form
        className="space-y-1.5"
        onSubmit={(event) => {
          event.preventDefault();
          void saveShortcut();
        }}
      >
        <Label>
          <Zap size={12} className="text-amber-400" /> Inline Shortcut (ex: ;welcome, ;wsl):
        </Label>
        <div className="flex gap-2">
          <input
            value={shortcut}
            onChange={(event) => shortcuts.edit(clipId, clip.shortcut ?? "", event.target.value)}
            placeholder=";meuatalho"
            data-no-shortcut-expand="true"
            className={FIELD}
          />
          <button
            type="submit"
            disabled={gone}
            className="rounded-lg bg-amber-500 px-3 text-xs font-semibold text-neutral-950 hover:bg-amber-400 disabled:opacity-50"
          >
            Salvar
          </button>
        </div>
      </form>

      <div className="space-y-1.5">
        <div className="flex items-center justify-between">
          <Label>Conteúdo do Clip:</Label>
          <button type="button" onClick={() => copy(content || clip.content, "Conteúdo copiado para o Ctrl+V!")} className={LINK_BUTTON}>
            <Copy size={11} /> Copiar
          </button>
        </div>
        <textarea
          rows={4}
          aria-label="Conteúdo do Clip"
          value={content}
          onChange={(event) => contents.edit(clipId, clip.content, event.target.value)}
          onBlur={() => {
            if (gone || content === clip.content) return;
            void contents.commit(clipId, clip.content, content, (text) => store.updateClip(clipId, { content: text }));
          }}
          className={FIELD}
        />
      </div>

      <div className="space-y-1.5 border-t border-white/10 pt-4">
        <div className="flex items-center justify-between">
          <Label>
            <ScanText size={12} className="text-emerald-400" /> Texto Reconhecido na Imagem (OCR):
          </Label>
          {isImage && (
            <button
              type="button"
              disabled={extracting || gone}
              onClick={() => void recognise()}
              className="rounded-md bg-emerald-500/15 px-2 py-0.5 text-[11px] text-emerald-300 hover:bg-emerald-500/25 disabled:opacity-60"
            >
              {extracting ? "Extraindo..." : "🔍 Extrair Texto (OCR)"}
            </button>
          )}
        </div>
        <textarea
          rows={4}
          aria-label="Texto Reconhecido na Imagem (OCR)"
          value={ocr}
          onChange={(event) => notes.edit(clipId, clip.ocr_text ?? "", event.target.value)}
          placeholder={
            isImage
              ? 'Clique em "Extrair Texto (OCR)" para ler qualquer texto dentro deste print...'
              : "Notas ou texto complementar para busca..."
          }
          className={FIELD}
        />
        <div className="flex justify-end gap-3">
          {ocr && (
            <button type="button" onClick={() => copy(ocr, "Texto do OCR copiado!")} className={LINK_BUTTON}>
              Copiar Texto OCR
            </button>
          )}
          <button
            type="button"
            disabled={gone}
            onClick={() => void saveNote()}
            className="rounded-md bg-white/10 px-2 py-1 text-[11px] hover:bg-white/20 disabled:opacity-50"
          >
            Salvar Nota/OCR
          </button>
        </div>
      </div>

      <div className="mt-auto flex flex-wrap gap-2">
        {isImage ? (
          <>
            <WideButton
              className="bg-cyan-500/15 text-cyan-300 hover:bg-cyan-500/25"
              onClick={() => copy(clip.wsl_path || clip.content, "Caminho Linux (/mnt/c/...) copiado para o WSL!")}
            >
              <Terminal size={14} /> Copiar p/ WSL
            </WideButton>
            <WideButton className="bg-purple-500/15 text-purple-300 hover:bg-purple-500/25" onClick={copyPixels}>
              <Image size={14} /> Copiar Imagem
            </WideButton>
          </>
        ) : (
          <>
            <WideButton
              className="bg-white/10 hover:bg-white/20"
              onClick={() => copy(clip.content, "Copiado para a área de transferência!")}
            >
              <Copy size={14} /> Copiar Clip
            </WideButton>
            <WideButton className="bg-indigo-600 hover:bg-indigo-500" onClick={pasteIntoApp}>
              <Check size={14} /> Colar no App
            </WideButton>
          </>
        )}
      </div>
    </section>
  );
}
