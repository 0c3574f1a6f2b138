import { useEffect, useRef } from "react";
import type { ClipItem } from "../../bridge/records";
import { ClipIcon, contentFace, shownContent } from "../ClipIcon";

interface QuickPasteRowProps {
  clip: ClipItem;
  /** Place in the results, from 0. */
  position: number;
  selected: boolean;
  onSelect(): void;
  onPaste(): void;
}

export function QuickPasteRow({ clip, position, selected, onSelect, onPaste }: QuickPasteRowProps) {
  const row = useRef<HTMLLIElement>(null);
  // The arrows may move the selection out of sight.
  useEffect(() => {
    if (selected) row.current?.scrollIntoView?.({ block: "nearest" });
  }, [selected]);

  return (
    <li
      ref={row}
      role="option"
      aria-selected={selected}
      onMouseEnter={onSelect}
      onClick={onPaste}
      className={`flex cursor-pointer items-center gap-2 rounded-xl border px-3 py-2 ${
        selected ? "border-amber-500/50 bg-amber-500/15" : "border-transparent hover:bg-white/5"
      }`}
    >
      <ClipIcon clip={clip} swatchClass="h-4 w-4" />
      {clip.shortcut && (
        <span className="shrink-0 rounded bg-amber-500 px-1.5 font-mono text-[10px] font-semibold text-neutral-950">{clip.shortcut}</span>
      )}
      {clip.ocr_text && (
        <span className="shrink-0 rounded bg-emerald-500/15 px-1.5 text-[10px] font-semibold text-emerald-300">OCR</span>
      )}
      <span className={`min-w-0 flex-1 truncate ${contentFace(clip)}`}>{shownContent(clip)}</span>
      <span className="shrink-0 font-mono text-[10px] text-white/60">
        {selected ? "↵ Colar" : position < 9 ? `Alt+${position + 1}` : ""}
      </span>
    </li>
  );
}
