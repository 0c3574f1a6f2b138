import { CirclePlus, Layers, PinOff, Play, SlidersVertical, Trash2 } from "lucide-react";
import type { ReactNode } from "react";
import { useLayer } from "../../bridge/floatingLayer";
import { useMenuFocus } from "../../bridge/useMenuFocus";
import { usePlacedMenu } from "../../bridge/usePlacedMenu";
import { addAppFromPicker } from "../addAppFromPicker";
import type { ContextMenuRequest } from "./contextMenuRequest";

export interface DockContextMenuProps {
  data: ContextMenuRequest | null;
  onClose: () => void;
  onOpenSettings: () => void;
  onTogglePinApp: (appId: string) => void;
  onRemoveApp: (appId: string) => void;
  onLaunchApp: (execPath: string) => void;
}

function MenuItem({ icon, label, onSelect }: { icon: ReactNode; label: string; onSelect: () => void }) {
  return (
    <button
      type="button"
      role="menuitem"
      onClick={onSelect}
      className="flex w-full items-center gap-2.5 px-3 py-1.5 text-left text-white/90 outline-none transition-colors hover:bg-white/10 focus-visible:bg-white/10"
    >
      {icon}
      {label}
    </button>
  );
}

function MenuHeader({ children }: { children: ReactNode }) {
  return (
    <div className="mb-1 truncate border-b border-white/10 px-3 pb-1.5 text-[10px] font-bold uppercase tracking-wider text-white/60">
      {children}
    </div>
  );
}

/** The right-click menu of a pinned application or of the bar. */
export function DockContextMenu({ data, ...props }: DockContextMenuProps) {
  // Drawn anew for each request, so it is placed and takes the focus at each opening.
  return data ? <MenuBox key={`${data.x},${data.y},${data.type}`} data={data} {...props} /> : null;
}

function MenuBox({ data, onClose, onOpenSettings, onTogglePinApp, onRemoveApp, onLaunchApp }: DockContextMenuProps & { data: ContextMenuRequest }) {
  const [box, placement] = usePlacedMenu<HTMLDivElement>(data.x, data.y);
  const onMenuKeyDown = useMenuFocus(box, onClose);

  // A press anywhere else, Escape, or another layer opening ends the menu; a right-click
  // elsewhere then opens the next one.
  const layerMarks = useLayer(true, onClose);

  const then = (action: () => void) => () => {
    action();
    onClose();
  };

  return (
    <div
      {...layerMarks}
      ref={box}
      role="menu"
      style={placement}
      onKeyDown={onMenuKeyDown}
      className="fixed z-[80] min-w-[180px] overflow-hidden rounded-2xl border border-white/20 bg-neutral-900/95 py-1.5 text-xs shadow-2xl backdrop-blur-2xl"
    >
      {data.type === "app" ? (
        <>
          <MenuHeader>{data.app.name}</MenuHeader>
          <MenuItem
            icon={<Play size={14} className="text-emerald-400" />}
            label="Abrir aplicativo"
            onSelect={then(() => onLaunchApp(data.app.exec_path))}
          />
          <MenuItem
            icon={<span className="w-3.5 text-center">📋</span>}
            label="Copiar caminho"
            onSelect={then(() => void navigator.clipboard?.writeText(data.app.exec_path).catch(() => {}))}
          />
          <MenuItem
            icon={<PinOff size={14} className="text-amber-400" />}
            label="Desafixar da barra"
            onSelect={then(() => onTogglePinApp(data.app.id))}
          />
          <div className="my-1 border-t border-white/10" />
          <MenuItem
            icon={<Trash2 size={14} className="text-rose-400" />}
            label="Remover deste ambiente"
            onSelect={then(() => onRemoveApp(data.app.id))}
          />
        </>
      ) : (
        <>
          <MenuHeader>Quorin Dock</MenuHeader>
          <MenuItem
            icon={<CirclePlus size={14} className="text-emerald-400" />}
            label="Adicionar Aplicativo (.exe)..."
            onSelect={() => {
              onClose();
              void addAppFromPicker();
            }}
          />
          <MenuItem
            icon={<SlidersVertical size={14} className="text-blue-400" />}
            label="Ajustes do Dock..."
            onSelect={then(onOpenSettings)}
          />
          <MenuItem
            icon={<Layers size={14} className="text-purple-400" />}
            label="Gerenciar Ambientes..."
            onSelect={then(onOpenSettings)}
          />
        </>
      )}
    </div>
  );
}
