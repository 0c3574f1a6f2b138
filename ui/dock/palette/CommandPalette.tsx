import { ArrowRight, Search, Sparkles } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { useDockStore } from "../../bridge/dockStore";
import { useLayer } from "../../bridge/floatingLayer";
import { useDialogFocus } from "../../bridge/useDialogFocus";
import { PROJECT_REPOSITORY_URL } from "../../bridge/productSettings";
import { selectActiveWorkspace } from "../activeWorkspace";
import { buildPaletteItems, filterPaletteItems, type PaletteActions } from "./paletteItems";

export interface CommandPaletteProps {
  isOpen: boolean;
  onClose: () => void;
  onOpenSettings: () => void;
}

const PLACEHOLDER = "Digite para buscar apps, comandos ou faça contas (ex: 120 * 4)...";

function KeyCap({ children }: { children: ReactNode }) {
  return (
    <kbd className="rounded border border-white/10 bg-white/5 px-1.5 py-0.5 font-mono text-[10px] text-white/50">
      {children}
    </kbd>
  );
}

/** Searches actions and the active workspace's applications, and computes arithmetic. */
export function CommandPalette({ isOpen, ...props }: CommandPaletteProps) {
  // Drawn anew at each opening, so the query and the selection start empty.
  return isOpen ? <PaletteDialog {...props} /> : null;
}

function PaletteDialog({ onClose, onOpenSettings }: Omit<CommandPaletteProps, "isOpen">) {
  const [paletteQuery, setPaletteQuery] = useState("");
  const [paletteSelectedIndex, setPaletteSelectedIndex] = useState(0);
  const apps = useDockStore((state) => selectActiveWorkspace(state)?.pinned_apps);
  const launchApp = useDockStore((state) => state.launchApp);
  const field = useRef<HTMLInputElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  useEffect(() => field.current?.focus(), []);
  useDialogFocus(panel, onClose);
  // The palette covers the window: it closes every popover and menu, and Escape is its own.
  const layerMarks = useLayer(true, onClose, { escape: false });

  const items = useMemo(() => {
    const actions: PaletteActions = {
      copyText: (text) => void navigator.clipboard?.writeText(text).catch(() => {}),
      openSettings: onOpenSettings,
      openRepository: () => void window.open(PROJECT_REPOSITORY_URL, "_blank", "noopener,noreferrer"),
      launchApp: (execPath) => void launchApp(execPath),
    };
    return filterPaletteItems(buildPaletteItems(paletteQuery, apps ?? [], actions), paletteQuery);
  }, [paletteQuery, apps, launchApp, onOpenSettings]);

  const runAt = (index: number) => {
    const item = items[index];
    if (!item) return;
    item.run();
    onClose();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const count = items.length || 1;
    switch (event.key) {
      case "ArrowDown":
        event.preventDefault();
        setPaletteSelectedIndex((index) => (index + 1) % count);
        break;
      case "ArrowUp":
        event.preventDefault();
        setPaletteSelectedIndex((index) => (index - 1 + count) % count);
        break;
      case "Enter":
        event.preventDefault();
        runAt(paletteSelectedIndex);
        break;
    }
  };

  return (
    <div className="fixed inset-0 z-50 flex justify-center bg-black/50 px-4 pb-4 pt-24 backdrop-blur-sm" onClick={onClose} {...layerMarks}>
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label="Quorin Quick Command"
        className="flex h-fit max-h-full w-full max-w-xl flex-col overflow-hidden rounded-2xl border border-white/20 bg-neutral-900/95 text-white shadow-2xl"
        onClick={(event) => event.stopPropagation()}
      >
        <div className="flex shrink-0 items-center gap-3 border-b border-white/10 px-4 py-3">
          <Search size={18} className="shrink-0 text-white/40" />
          <input
            ref={field}
            type="text"
            value={paletteQuery}
            placeholder={PLACEHOLDER}
            onChange={(event) => {
              setPaletteQuery(event.target.value);
              setPaletteSelectedIndex(0);
            }}
            onKeyDown={onKeyDown}
            className="min-w-0 flex-1 bg-transparent text-sm outline-none placeholder:text-white/50"
          />
          <KeyCap>ESC</KeyCap>
        </div>
        <ul role="listbox" aria-label="Resultados" className="max-h-80 min-h-0 overflow-y-auto p-2">
          {items.map((item, index) => {
            const selected = index === paletteSelectedIndex;
            return (
              <li
                key={item.id}
                role="option"
                aria-selected={selected}
                onMouseEnter={() => setPaletteSelectedIndex(index)}
                onClick={() => runAt(index)}
                className={`flex cursor-pointer items-center gap-3 rounded-xl px-3 py-2 transition-all ${
                  selected ? "translate-x-1 bg-white/10" : ""
                }`}
              >
                <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-black/40">
                  <item.Icon size={16} className={item.iconClass} />
                </span>
                <span className="min-w-0 flex-1">
                  <span className="block text-xs font-semibold">{item.title}</span>
                  <span className="block truncate text-[11px] text-white/60">{item.subtitle}</span>
                </span>
                <span className="font-mono text-[10px] uppercase text-white/60">{item.category}</span>
                {selected && <ArrowRight size={14} className="shrink-0 text-white/60" />}
              </li>
            );
          })}
          {items.length === 0 && (
            <li className="px-4 py-8 text-center text-xs text-white/60">
              {`Nenhum comando ou aplicativo encontrado para "${paletteQuery}"`}
            </li>
          )}
        </ul>
        <div className="flex shrink-0 items-center justify-between gap-2 border-t border-white/10 px-4 py-2 text-[10px] text-white/60">
          <span className="flex items-center gap-1.5">
            Navegue com <KeyCap>↑</KeyCap>
            <KeyCap>↓</KeyCap>
            <span className="ml-2">Execute com</span> <KeyCap>↵</KeyCap>
          </span>
          <span className="flex items-center gap-1.5">
            <Sparkles size={12} className="text-amber-300" />
            Quorin Quick Command
          </span>
        </div>
      </div>
    </div>
  );
}
