import { ExternalLink, X } from "lucide-react";
import type { OpenWindowInfo } from "../../bridge/records";

export interface WindowPreviewPopoverProps {
  appName: string;
  windowInfo: OpenWindowInfo | undefined;
  onFocus: () => void;
  onCloseWindow: () => void;
}

/** The card a running application shows on hover: its window's title, close, bring forward. */
export function WindowPreviewPopover({ appName, windowInfo, onFocus, onCloseWindow }: WindowPreviewPopoverProps) {
  return (
    <div
      className="w-52 rounded-2xl border border-white/20 bg-neutral-900/95 p-2.5 text-white shadow-2xl"
      onClick={(event) => event.stopPropagation()}
    >
      <div className="mb-2 flex items-center gap-2">
        <span className="min-w-0 flex-1 truncate text-xs font-medium">{windowInfo?.title ?? `${appName} - Janela Ativa`}</span>
        <button
          type="button"
          title="Fechar Janela"
          onClick={onCloseWindow}
          className="shrink-0 rounded-md p-0.5 text-white/50 transition-colors hover:bg-rose-500/20 hover:text-rose-400"
        >
          <X size={14} />
        </button>
      </div>
      <button
        type="button"
        title="Clique para trazer para frente"
        onClick={onFocus}
        className="flex h-12 w-full items-center justify-center gap-1.5 rounded-xl border border-white/10 bg-white/5 text-[11px] text-white/70 transition-colors hover:bg-white/10 hover:text-white"
      >
        Trazer para frente
        <ExternalLink size={12} />
      </button>
    </div>
  );
}
