import { Archive } from "lucide-react";
import { useState, type DragEvent } from "react";
import { useFloatingLayer } from "../../../bridge/floatingLayer";
import { SQUARE, tileClass } from "../common/tileClasses";
import { ShelfPopover } from "./ShelfPopover";
import { shelfFilesOf, type ShelfFile } from "./shelfFiles";

function tint(dragOver: boolean, open: boolean): string | undefined {
  if (dragOver) return "scale-105 border-2 border-blue-400 bg-blue-500/30";
  if (open) return "border-amber-400/50 bg-amber-500/20";
  return undefined;
}

/** A shelf that keeps the names of files dropped on it while the widget is shown. */
export function DropZoneWidget() {
  const [shelfFiles, setShelfFiles] = useState<ShelfFile[]>([]);
  const [shelfDragOver, setShelfDragOver] = useState(false);
  const [shelfOpen, setShelfOpen, layerMarks] = useFloatingLayer();
  const count = shelfFiles.length;

  const allowDrop = (event: DragEvent) => {
    event.preventDefault();
    setShelfDragOver(true);
  };
  const drop = (event: DragEvent) => {
    event.preventDefault();
    setShelfDragOver(false);
    const dropped = shelfFilesOf(event.dataTransfer?.files);
    if (dropped.length > 0) setShelfFiles((files) => [...files, ...dropped]);
  };

  return (
    <div className="relative" {...layerMarks}>
      <button
        type="button"
        title={
          count > 0
            ? `${count} arquivo(s) na prateleira. Clique para ver.`
            : "Solte arquivos aqui para guardar temporariamente"
        }
        onClick={() => setShelfOpen(!shelfOpen)}
        onDragOver={allowDrop}
        onDragLeave={() => setShelfDragOver(false)}
        onDrop={drop}
        className={tileClass(`${SQUARE} gap-0.5`, tint(shelfDragOver, shelfOpen))}
      >
        <Archive size={18} className={count > 0 ? "text-amber-400" : "text-white/70"} />
        <span className="text-[9px] leading-none text-white/70">{count > 0 ? "Pronto" : "Soltar"}</span>
        {count > 0 && (
          <span className="absolute -right-1 -top-1 flex h-4 min-w-[16px] items-center justify-center rounded-full bg-rose-500 px-1 text-[9px] font-bold text-white">
            {count}
          </span>
        )}
      </button>
      {shelfOpen && <ShelfPopover files={shelfFiles} onClear={() => setShelfFiles([])} />}
    </div>
  );
}
