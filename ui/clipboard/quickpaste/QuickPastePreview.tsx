import { Check, CornerDownLeft, ScanText, Terminal, Zap } from "lucide-react";
import type { ClipItem } from "../../bridge/records";
import { useClipboardStore } from "../clipboardStore";
import { shownContent } from "../ClipIcon";

interface QuickPastePreviewProps {
  clip: ClipItem | undefined;
  justPasted: boolean;
  onPaste(text: string): void;
}

export function QuickPastePreview({ clip, justPasted, onPaste }: QuickPastePreviewProps) {
  const extracting = useClipboardStore((state) => !!clip && state.isExtractingOcrId === clip.id);
  if (!clip) {
    return <div className="col-span-5 flex items-center justify-center p-4 text-white/60">Selecione um item para inspecionar</div>;
  }
  const isImage = clip.clip_type === "image";
  const recognise = () =>
    useClipboardStore
      .getState()
      .extractOcrForClip(clip.id)
      .catch(() => undefined); // the button returns to its label when the marker clears

  return (
    <div className="col-span-5 flex min-h-0 flex-col gap-2 p-3 text-xs">
      <div className="min-h-0 flex-1 space-y-2 overflow-y-auto">
        <div className="flex items-center justify-between text-white/50">
          {clip.shortcut ? (
            <span className="flex items-center gap-1 rounded bg-amber-500/15 px-1.5 py-0.5 font-mono text-amber-300">
              <Zap size={11} /> {clip.shortcut}
            </span>
          ) : (
            <span className="text-[10px] uppercase tracking-wider">{clip.clip_type}</span>
          )}
          <span>{clip.timestamp}</span>
        </div>
        {isImage && clip.image_preview && <img src={clip.image_preview} alt="Preview" className="h-24 w-full rounded-lg object-cover" />}
        <pre className="max-h-28 overflow-y-auto whitespace-pre-wrap break-words rounded-lg bg-black/40 p-2 font-mono text-white/80">
          {shownContent(clip)}
        </pre>
        {clip.ocr_text ? (
          <div className="rounded-lg border border-emerald-500/20 bg-emerald-500/5 p-2">
            <div className="mb-1 flex items-center justify-between text-emerald-300">
              <span className="font-semibold">🔍 Texto Extraído (OCR)</span>
              <button type="button" onClick={() => onPaste(clip.ocr_text!)} className="rounded bg-emerald-500/20 px-1.5 py-0.5 hover:bg-emerald-500/25">
                Colar OCR
              </button>
            </div>
            <p className="max-h-16 overflow-y-auto whitespace-pre-wrap text-white/70">{clip.ocr_text}</p>
          </div>
        ) : (
          isImage && (
            <button
              type="button"
              disabled={extracting}
              onClick={() => void recognise()}
              className="flex w-full items-center justify-center gap-1.5 rounded-lg bg-emerald-500/15 py-1.5 text-emerald-300 hover:bg-emerald-500/25 disabled:opacity-60"
            >
              <ScanText size={13} /> {extracting ? "Extraindo texto via OCR..." : "Extrair Texto da Imagem (OCR)"}
            </button>
          )
        )}
      </div>
      <button
        type="button"
        onClick={() => onPaste(clip.content)}
        className="flex items-center justify-center gap-2 rounded-xl bg-amber-500 py-2 font-semibold text-neutral-950 hover:bg-amber-400"
      >
        {justPasted ? <Check size={15} /> : <CornerDownLeft size={15} />}
        {justPasted ? "Colado com Sucesso!" : "Colar no Aplicativo Ativo"}
      </button>
      {isImage && (
        <p className="flex items-center justify-center gap-1 text-[10px] text-white/60">
          <Terminal size={11} /> Compatível com Terminal WSL
        </p>
      )}
    </div>
  );
}
