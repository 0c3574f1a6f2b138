import { AlertCircle, Clipboard, Image, Maximize2, Search, Sparkles, Trash2, Zap } from "lucide-react";
import type { ReactNode } from "react";
import { createPortal } from "react-dom";
import { useDockStore } from "../../bridge/dockStore";
import { Toast } from "../../bridge/Toast";
import type { ClipFilter } from "../clipFilters";
import { openLibraryWindow } from "../openLibraryWindow";
import { ClipContextMenu } from "./ClipContextMenu";
import type { ClipboardWidgetModel } from "./useClipboardWidget";
import { WidgetClipRow } from "./WidgetClipRow";

const FILTERS: [ClipFilter, string][] = [
  ["all", "Todos"],
  ["image", "Imagens & OCR"],
  ["shortcuts", ";Atalhos"],
  ["pinned", "Fixos"],
  ["code", "Código"],
  ["link", "Links"],
  ["color", "Cores"],
];

function HeaderButton({ title, onClick, children }: { title: string; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      onClick={onClick}
      className="flex shrink-0 items-center gap-1 whitespace-nowrap rounded-md bg-white/5 px-1.5 py-1 text-[11px] text-white/70 hover:bg-white/10 hover:text-white"
    >
      {children}
    </button>
  );
}

/**
 * The widget's popover, 80 px from the window's edge on the bar's side; never taller than the
 * room left in the window, where its list gives way first and scrolls. In a window too short even
 * for two clips beside its fixed parts (a large zoom), the whole popover scrolls under its footer,
 * which stays at its bottom (a row scrolled into view stops above it).
 */
export function ClipboardPopover({ widget: w }: { widget: ClipboardWidgetModel }) {
  const atTop = useDockStore((state) => state.barPosition === "top");

  return (
    <div
      {...w.layerMarks}
      data-dock-interactive="true"
      className={`fixed right-6 ${atTop ? "top-20" : "bottom-20"} z-50 flex max-h-[calc(100vh-88px)] w-[375px] flex-col overflow-y-auto scroll-pb-10 rounded-2xl border border-white/10 bg-neutral-900/95 p-3 text-xs text-white shadow-2xl backdrop-blur-xl`}
      onClick={(event) => {
        event.stopPropagation();
        w.setClipMenu(null);
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
    >
      <header className="mb-2 flex shrink-0 flex-wrap items-center gap-1">
        <h2 className="flex w-full items-center gap-1.5 pb-1 text-sm font-semibold">
          <Clipboard size={14} className="text-amber-400" /> Clipboard Inteligente
        </h2>
        <HeaderButton
          title="Abrir Quick Paste Anywhere"
          onClick={() => {
            w.setPopoverOpen(false);
            window.dispatchEvent(new Event("open-quick-paste"));
          }}
        >
          <Zap size={12} className="text-amber-400" /> Quick Paste
        </HeaderButton>
        <HeaderButton
          title="Abrir Janela Completa da Biblioteca de Clipboard & OCR"
          onClick={() => {
            w.setPopoverOpen(false);
            openLibraryWindow();
          }}
        >
          <Maximize2 size={12} /> Biblioteca
        </HeaderButton>
        <HeaderButton
          title="Captura a imagem/print atual do Ctrl+V, exibe miniatura e gera o caminho pronto para colar no terminal WSL"
          onClick={() => void w.capture()}
        >
          {w.captureStatus?.failed ? <AlertCircle size={12} className="text-rose-400" /> : <Image size={12} className="text-cyan-400" />}
          <span className={w.captureStatus?.failed ? "font-semibold text-rose-400" : undefined}>
            {w.captureStatus?.text ?? "+ Print"}
          </span>
        </HeaderButton>
        <span className="ml-auto" />
        <HeaderButton title="Limpar itens não fixados" onClick={w.clearUnpinned}>
          <Trash2 size={12} className="text-rose-400" />
        </HeaderButton>
      </header>

      <label className="mb-2 flex shrink-0 items-center gap-2 rounded-lg border border-white/10 bg-black/30 px-2 py-1.5">
        <Search size={13} className="text-white/40" />
        <input
          value={w.searchText}
          onChange={(event) => w.setSearchText(event.target.value)}
          placeholder="Buscar texto, texto OCR em print, ;atalho ou cor..."
          data-no-shortcut-expand="true"
          className="w-full bg-transparent outline-none placeholder:text-white/50"
        />
      </label>

      <div className="mb-2 flex shrink-0 gap-1 overflow-x-auto pb-1">
        {FILTERS.map(([filter, label]) => (
          <button
            key={filter}
            type="button"
            aria-pressed={w.activeFilter === filter}
            onClick={() => w.setActiveFilter(filter)}
            className={`shrink-0 whitespace-nowrap rounded-full px-2 py-0.5 ${
              w.activeFilter === filter ? "bg-amber-500 font-semibold text-neutral-950" : "bg-white/5 text-white/60 hover:bg-white/10"
            }`}
          >
            {label}
          </button>
        ))}
      </div>

      <ul className="max-h-64 min-h-16 space-y-1 overflow-y-auto">
        {w.visibleClips.map((clip, index) => (
          <WidgetClipRow key={clip.id} clip={clip} position={index + 1} widget={w} />
        ))}
        {w.visibleClips.length === 0 && (
          <li className="py-6 text-center text-white/60">
            Nenhum item encontrado nesta categoria
            {w.activeFilter === "image" && (
              <button
                type="button"
                onClick={() => void w.capture()}
                className="mx-auto mt-2 block rounded-lg bg-cyan-500/15 px-3 py-1.5 text-cyan-300 hover:bg-cyan-500/25"
              >
                Capturar imagem atual do Ctrl+V
              </button>
            )}
          </li>
        )}
      </ul>

      {w.message && (
        <Toast inline text={w.message.text} kind={w.message.kind} action={w.message.action} onHold={w.holdMessage} className="mt-2 shrink-0 justify-between" />
      )}

      <footer className="sticky -bottom-3 -mx-3 -mb-3 mt-2 shrink-0 bg-neutral-900 px-3 pb-3">
        <div className="flex items-center justify-between border-t border-white/10 pt-2 text-[10px] text-white/60">
          <span>
            Quick Paste: <b className="text-white/70">Ctrl+Alt+V</b>
          </span>
          <span className="flex items-center gap-1">
            <Sparkles size={10} className="text-emerald-400" /> OCR & ;Atalhos Ativos
          </span>
        </div>
      </footer>

      {/* On the page itself: the popover's blur would make it the frame of a fixed menu. */}
      {w.clipMenu &&
        createPortal(
          <ClipContextMenu key={`${w.clipMenu.clip.id},${w.clipMenu.x},${w.clipMenu.y}`} menu={w.clipMenu} widget={w} />,
          document.body,
        )}
    </div>
  );
}
