import { Archive, ExternalLink, FileText, Trash2 } from "lucide-react";
import { useDockStore } from "../../../bridge/dockStore";
import { WidgetPopover } from "../common/WidgetPopover";
import { sizeText, type ShelfFile } from "./shelfFiles";

interface ShelfPopoverProps {
  files: ShelfFile[];
  onClear: () => void;
}

const footerButton = "flex items-center gap-1.5 rounded-lg px-2.5 py-1.5 text-xs font-medium";

/** The shelf's files, with a button that opens Explorer and one that empties the shelf. */
export function ShelfPopover({ files, onClear }: ShelfPopoverProps) {
  const launchApp = useDockStore((state) => state.launchApp);
  return (
    <WidgetPopover width="w-72">
      <div className="mb-3 flex items-center justify-between gap-2">
        <span className="flex items-center gap-1.5 whitespace-nowrap text-[13px] font-semibold">
          <Archive size={16} className="text-amber-400" />
          Prateleira de Arquivos
        </span>
        <span className="whitespace-nowrap text-[10px] text-white/50">{files.length} item(ns)</span>
      </div>
      <ul className="max-h-48 space-y-1.5 overflow-y-auto">
        {files.length === 0 && <li className="py-4 text-center text-xs text-white/50">Nenhum arquivo guardado no momento.</li>}
        {files.map((file, index) => (
          <li key={index} className="flex items-center gap-2 rounded-lg bg-white/5 px-2 py-1.5">
            <FileText size={16} className="shrink-0 text-blue-400" />
            <span className="min-w-0">
              <span className="block max-w-[150px] truncate text-xs">{file.name}</span>
              <span className="block text-[10px] text-white/50">{sizeText(file.size)}</span>
            </span>
          </li>
        ))}
      </ul>
      <div className="mt-3 flex justify-between border-t border-white/10 pt-3">
        <button
          type="button"
          title="Abrir pasta no Windows Explorer"
          onClick={() => void launchApp("explorer.exe")}
          className={`${footerButton} bg-white/10 hover:bg-white/15`}
        >
          <ExternalLink size={12} />
          Explorador
        </button>
        {files.length > 0 && (
          <button
            type="button"
            title="Esvaziar prateleira"
            onClick={onClear}
            className={`${footerButton} text-rose-400 hover:bg-rose-500/20`}
          >
            <Trash2 size={12} />
            Limpar
          </button>
        )}
      </div>
    </WidgetPopover>
  );
}
