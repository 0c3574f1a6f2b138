import { Clipboard } from "lucide-react";
import { createPortal } from "react-dom";
import { useReloadOnEvents } from "../bridge/useReloadOnEvents";
import { useClipboardStore } from "./clipboardStore";
import { ClipboardPopover } from "./widget/ClipboardPopover";
import { useClipboardWidget } from "./widget/useClipboardWidget";
import { useWidgetWindowEvents } from "./widget/useWidgetWindowEvents";

// A capture or a save in any window changes the library.
const RELOAD_EVENTS = ["clipboard-library-updated"] as const;

/** The clipboard's button in the dock bar and the popover it opens. */
export function ClipboardWidget() {
  const loadLibrary = useClipboardStore((state) => state.loadLibrary);
  useReloadOnEvents(RELOAD_EVENTS, loadLibrary);
  const widget = useClipboardWidget();
  useWidgetWindowEvents(widget);

  return (
    // The dock's own menu is not for the widget.
    <div
      {...widget.layerMarks}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
    >
      <button
        type="button"
        title="Clipboard Inteligente, OCR & Inline Shortcuts (Ctrl+Alt+V p/ Quick Paste)"
        aria-expanded={widget.popoverOpen}
        onClick={() => widget.setPopoverOpen(!widget.popoverOpen)}
        className="flex h-12 w-12 items-center justify-center rounded-xl border border-white/10 bg-white/10 text-amber-400 transition-colors hover:bg-white/20"
      >
        <Clipboard size={22} />
      </button>
      {widget.popoverOpen && createPortal(<ClipboardPopover widget={widget} />, document.body)}
    </div>
  );
}
