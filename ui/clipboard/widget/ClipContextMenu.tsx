import type { ReactNode } from "react";
import { useMenuFocus } from "../../bridge/useMenuFocus";
import { usePlacedMenu } from "../../bridge/usePlacedMenu";
import { useClipboardStore } from "../clipboardStore";
import { stopThen } from "./stopThen";
import type { ClipboardWidgetModel, ClipMenu } from "./useClipboardWidget";

/**
 * The options of one clip, opened by a right-click on its row beside the pointer, never under it;
 * each closes the menu.
 */
export function ClipContextMenu({ menu, widget: w }: { menu: ClipMenu; widget: ClipboardWidgetModel }) {
  const { clip } = menu;
  const [box, placement] = usePlacedMenu<HTMLDivElement>(menu.x, menu.y);
  const onMenuKeyDown = useMenuFocus(box, () => w.setClipMenu(null));
  const { togglePinClip } = useClipboardStore.getState();
  const item = (label: ReactNode, action: () => unknown, danger = false) => (
    <button
      type="button"
      role="menuitem"
      onClick={stopThen(() => {
        w.setClipMenu(null);
        return action();
      })}
      className={`block w-full rounded px-2 py-1.5 text-left outline-none hover:bg-white/10 focus-visible:bg-white/10 ${danger ? "text-rose-400" : "text-white/80"}`}
    >
      {label}
    </button>
  );

  return (
    <div
      {...w.layerMarks}
      ref={box}
      role="menu"
      style={placement}
      onKeyDown={onMenuKeyDown}
      className="fixed z-[60] min-w-[190px] rounded-xl border border-white/10 bg-neutral-900 p-1 text-xs shadow-2xl"
      onClick={(event) => event.stopPropagation()}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
    >
      <p className="px-2 py-1 text-[10px] font-semibold uppercase tracking-wider text-white/60">Opções do Clip</p>
      {item("Copiar conteúdo", () => w.copy(clip, clip.content))}
      {item("Definir ;Atalho Inline", () => w.openEditor(clip))}
      {clip.clip_type === "image" && item("Extrair Texto da Imagem (OCR)", () => w.recognise(clip))}
      {clip.clip_type === "image" && clip.windows_path && (
        <>
          {item("Copiar caminho Windows", () => w.copy(clip, clip.windows_path!, "win"))}
          {item("Copiar imagem (pixels)", () => w.copyPixels(clip))}
        </>
      )}
      {item(clip.pinned ? "Desafixar do topo" : "Fixar no topo", () => togglePinClip(clip.id))}
      <div className="my-1 border-t border-white/10" />
      {item("Excluir item", () => w.removeClip(clip), true)}
    </div>
  );
}
