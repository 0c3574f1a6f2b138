import { Ellipsis } from "lucide-react";
import { useId, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { InsideLayer, useLayer } from "../../bridge/floatingLayer";
import { BAR_MARGIN } from "./barOverflow";
import { BarItem } from "./BarItem";

export interface OverflowItem {
  key: string;
  node: ReactNode;
}

interface BarOverflowProps {
  items: OverflowItem[];
  /** Height of the control, as the settings button's. */
  side: number;
  barOnTop: boolean;
  /** The bar's theme classes: the overflow looks like a piece of the bar. */
  themeClasses: string;
}

/**
 * The control at the bar's end that holds what does not fit on it. Its panel opens on the
 * window's side of the bar, each item at its own size; it stays drawn while closed (hidden), so
 * a widget in it keeps its timers and state.
 */
export function BarOverflow({ items, side, barOnTop, themeClasses }: BarOverflowProps) {
  const [open, setOpen] = useState(false);
  const control = useRef<HTMLButtonElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const panelId = useId();
  const marks = useLayer(open, () => {
    // The focus does not vanish with the panel: it goes back to the control.
    if (panel.current?.contains(document.activeElement)) control.current?.focus();
    setOpen(false);
  });

  // The panel grows leftwards from the control's right edge and stops short of the window's.
  const [maxWidth, setMaxWidth] = useState<number>();
  useLayoutEffect(() => {
    if (open) setMaxWidth(Math.max(0, (control.current?.getBoundingClientRect().right ?? 0) - BAR_MARGIN));
  }, [open]);

  return (
    <div className="relative flex shrink-0" {...marks}>
      <button
        ref={control}
        type="button"
        data-bar-overflow
        aria-expanded={open}
        aria-controls={panelId}
        aria-label={`Mais ${items.length} itens da barra`}
        title="Mais itens da barra"
        onClick={() => setOpen(!open)}
        style={{ height: side }}
        className={`flex w-11 items-center justify-center gap-0.5 rounded-xl text-xs font-semibold transition-colors ${
          open ? "bg-white/20 text-white" : "bg-white/5 text-white/80 hover:bg-white/15 hover:text-white"
        }`}
      >
        <Ellipsis size={14} />
        {items.length}
      </button>
      <InsideLayer marks={marks}>
        <div
          ref={panel}
          id={panelId}
          role="group"
          aria-label="Itens da barra que não couberam"
          style={{ maxWidth }}
          className={`absolute right-0 z-40 w-max flex-wrap items-center justify-end gap-2 rounded-3xl border p-2 ${
            barOnTop ? "top-full mt-4" : "bottom-full mb-4"
          } ${open ? "flex" : "hidden"} ${themeClasses}`}
        >
          {items.map((item) => (
            <BarItem key={item.key} itemKey={item.key}>
              {item.node}
            </BarItem>
          ))}
        </div>
      </InsideLayer>
    </div>
  );
}
