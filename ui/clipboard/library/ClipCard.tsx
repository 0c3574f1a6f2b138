import { Pin, Trash2 } from "lucide-react";
import { memo } from "react";
import type { ClipItem } from "../../bridge/records";
import { useClipboardStore } from "../clipboardStore";
import { contentFace, shownContent } from "../ClipIcon";
import { NearViewImage } from "./NearViewImage";

interface ClipCardProps {
  clip: ClipItem;
  selected: boolean;
  onSelect(clipId: string): void;
  onRemove(clip: ClipItem): void;
}

function CardBody({ clip }: { clip: ClipItem }) {
  if (clip.clip_type === "image" && clip.image_preview) {
    return (
      <div className="relative">
        <NearViewImage src={clip.image_preview} alt="Screenshot" className="h-24 w-full rounded-lg object-cover" />
        {clip.dimensions && (
          <span className="absolute bottom-1 right-1 rounded bg-black/60 px-1.5 text-[10px] text-white/80">{clip.dimensions}</span>
        )}
      </div>
    );
  }
  if (clip.clip_type === "color") {
    return (
      <div className="flex items-center gap-2">
        <span className="h-7 w-7 rounded-lg border border-white/20" style={{ backgroundColor: clip.content }} />
        <span className="font-mono font-bold">{clip.content}</span>
      </div>
    );
  }
  return <p className={`line-clamp-2 break-words text-white/80 ${contentFace(clip)}`}>{shownContent(clip)}</p>;
}

/**
 * One clip of the timeline. A card draws again only when its clip or its selection changes (the
 * callbacks it gets stay the same), so a change to one clip of a long library redraws one card.
 */
export const ClipCard = memo(function ClipCard({ clip, selected, onSelect, onRemove }: ClipCardProps) {
  const { togglePinClip } = useClipboardStore.getState();
  return (
    <li
      onClick={() => onSelect(clip.id)}
      role="option"
      aria-selected={selected}
      // The selected clip is the list's one stop of the Tab key; the arrows reach the others.
      tabIndex={selected ? 0 : -1}
      data-clip-id={clip.id}
      className={`cursor-pointer rounded-xl border p-3 text-xs outline-none focus-visible:ring-2 focus-visible:ring-indigo-400 ${
        selected ? "border-indigo-500/60 bg-indigo-500/10" : "border-white/10 bg-white/5 hover:border-white/20"
      }`}
    >
      <div className="mb-2 flex flex-wrap items-center gap-1.5">
        <span className="text-[10px] uppercase tracking-wider text-white/60">{clip.clip_type}</span>
        {clip.shortcut && (
          <span className="rounded bg-amber-500 px-1.5 font-mono text-[10px] font-semibold text-neutral-950">{clip.shortcut}</span>
        )}
        {clip.ocr_text && (
          <span className="whitespace-nowrap rounded bg-emerald-500/15 px-1.5 text-[10px] text-emerald-300">🔍 OCR Disponível</span>
        )}
        <span className="ml-auto text-[10px] text-white/60">{clip.timestamp}</span>
        <button
          type="button"
          title="Fixar / Desafixar"
          onClick={(event) => {
            event.stopPropagation();
            void togglePinClip(clip.id);
          }}
          className={`rounded p-1 hover:bg-white/10 ${clip.pinned ? "text-amber-400" : "text-white/40"}`}
        >
          <Pin size={12} />
        </button>
        <button
          type="button"
          title="Excluir item"
          onClick={(event) => {
            event.stopPropagation();
            onRemove(clip);
          }}
          className="rounded p-1 text-white/40 hover:bg-white/10 hover:text-rose-400"
        >
          <Trash2 size={12} />
        </button>
      </div>
      <CardBody clip={clip} />
    </li>
  );
});
