import { Check, Copy, Folder, Image, Pin, ScanText, Terminal, X, Zap } from "lucide-react";
import type { ReactNode } from "react";
import type { ClipItem } from "../../bridge/records";
import { useClipboardStore } from "../clipboardStore";
import { ClipIcon, contentFace, shownContent } from "../ClipIcon";
import { stopThen } from "./stopThen";
import type { ClipboardWidgetModel } from "./useClipboardWidget";

function RowButton(props: { title: string; shown: boolean; active?: boolean; onClick: () => unknown; children: ReactNode }) {
  return (
    <button
      type="button"
      title={props.title}
      onClick={stopThen(props.onClick)}
      className={`shrink-0 rounded p-1 hover:bg-white/10 ${props.active ? "text-amber-400" : "text-white/50"} ${
        props.shown ? "" : "hidden group-hover:block"
      }`}
    >
      {props.children}
    </button>
  );
}

function ImageAction(props: { title: string; green: boolean; disabled?: boolean; onClick: () => unknown; children: ReactNode }) {
  return (
    <button
      type="button"
      title={props.title}
      disabled={props.disabled}
      onClick={stopThen(props.onClick)}
      className={`flex items-center gap-1 rounded px-1.5 py-0.5 disabled:opacity-50 ${
        props.green ? "bg-emerald-500/20 text-emerald-300" : "bg-white/5 text-white/70 hover:bg-white/10"
      }`}
    >
      {props.children}
    </button>
  );
}

export function WidgetClipRow({ clip, position, widget: w }: { clip: ClipItem; position: number; widget: ClipboardWidgetModel }) {
  const extracting = useClipboardStore((state) => state.isExtractingOcrId === clip.id);
  const { togglePinClip } = useClipboardStore.getState();
  const isImage = clip.clip_type === "image";
  const editing = w.editor?.clipId === clip.id;

  return (
    <li
      className="group cursor-pointer rounded-lg px-2 py-1.5 hover:bg-white/5"
      onClick={() => w.copy(clip, clip.content, "wsl")}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
        w.setClipMenu({ clip, x: event.clientX, y: event.clientY });
      }}
    >
      <div className="flex items-center gap-2">
        {position <= 9 && (
          <span className="flex h-4 w-4 shrink-0 items-center justify-center rounded bg-white/10 text-[10px] text-white/60">
            {position}
          </span>
        )}
        <ClipIcon clip={clip} swatchClass="h-3.5 w-3.5" thumbnail />
        {clip.shortcut && (
          <span title={`Atalho Inline: ${clip.shortcut}`} className="shrink-0 rounded bg-amber-500/15 px-1 font-mono text-[10px] text-amber-300">
            {clip.shortcut}
          </span>
        )}
        <div className="min-w-0 flex-1">
          <p className={`truncate text-white/80 ${contentFace(clip)}`}>{shownContent(clip)}</p>
          {isImage && (
            <p className="text-[10px] text-white/60">
              Print {clip.dimensions || "PNG"}
              {clip.ocr_text && " • Texto OCR extraído"}
            </p>
          )}
        </div>
        <RowButton
          title="Definir atalho inline (ex: ;welcome)"
          shown={!!clip.shortcut}
          active={!!clip.shortcut}
          onClick={() => w.toggleEditor(clip)}
        >
          <Zap size={12} />
        </RowButton>
        <RowButton
          title={clip.pinned ? "Desafixar item" : "Fixar item"}
          shown={clip.pinned}
          active={clip.pinned}
          onClick={() => togglePinClip(clip.id)}
        >
          <Pin size={12} />
        </RowButton>
        <RowButton title="Copiar conteúdo" shown onClick={() => w.copy(clip, clip.content)}>
          {w.copiedClip(clip) ? <Check size={12} className="text-emerald-400" /> : <Copy size={12} />}
        </RowButton>
        <RowButton title="Excluir este item" shown={false} onClick={() => w.removeClip(clip)}>
          <X size={12} />
        </RowButton>
      </div>

      {editing && (
        <form
          className="mt-1.5 flex gap-1.5"
          onClick={(event) => event.stopPropagation()}
          onSubmit={(event) => {
            event.preventDefault();
            void w.saveShortcut();
          }}
        >
          <input
            value={w.editor!.draft}
            onChange={(event) => w.setEditorDraft(event.target.value)}
            placeholder=";atalho"
            data-no-shortcut-expand="true"
            className="min-w-0 flex-1 rounded border border-white/10 bg-black/40 px-2 py-1 font-mono outline-none focus:border-amber-500/60"
          />
          <button type="submit" className="rounded bg-amber-500 px-2 font-semibold text-neutral-950 hover:bg-amber-400">
            Salvar ;Atalho
          </button>
        </form>
      )}

      {clip.ocr_text && w.ocrShown[clip.id] && (
        <div className="mt-1.5 rounded-lg border border-emerald-500/20 bg-emerald-500/5 p-2" onClick={(event) => event.stopPropagation()}>
          <div className="mb-1 flex items-center justify-between text-emerald-300">
            <span className="font-semibold">🔍 Texto Extraído (OCR):</span>
            <button type="button" onClick={() => w.copy(clip, clip.ocr_text!, "ocr")} className="hover:text-emerald-200">
              {w.copied(clip, "ocr") ? "Copiado!" : "Copiar Texto OCR"}
            </button>
          </div>
          <p className="max-h-16 overflow-y-auto whitespace-pre-wrap font-mono text-[10px] text-white/70">{clip.ocr_text}</p>
        </div>
      )}

      {isImage && (
        <div className="mt-1.5 flex flex-wrap gap-1 text-[10px]">
          <ImageAction
            title="Copiar caminho Linux (/mnt/c/...) para colar no terminal WSL"
            green={w.copied(clip, "wsl")}
            onClick={() => w.copy(clip, clip.wsl_path || clip.content, "wsl")}
          >
            <Terminal size={11} className="text-cyan-400" /> WSL
          </ImageAction>
          <ImageAction
            title="Extrair texto contido na imagem via OCR Offline"
            green={false}
            disabled={extracting}
            onClick={() => (clip.ocr_text ? w.toggleOcrPanel(clip) : w.recognise(clip))}
          >
            <ScanText size={11} className="text-emerald-400" />
            {extracting ? "Lendo OCR..." : clip.ocr_text ? "Ver OCR" : "Extrair OCR"}
          </ImageAction>
          {clip.windows_path && (
            <>
              <ImageAction
                title="Copiar caminho do arquivo no Windows (C:\...)"
                green={w.copied(clip, "win")}
                onClick={() => w.copy(clip, clip.windows_path!, "win")}
              >
                <Folder size={11} /> Win
              </ImageAction>
              <ImageAction
                title="Colocar a imagem em pixels de volta no Ctrl+V"
                green={w.copied(clip, "img")}
                onClick={() => w.copyPixels(clip)}
              >
                <Image size={11} className="text-purple-400" /> Imagem
              </ImageAction>
            </>
          )}
        </div>
      )}
    </li>
  );
}
