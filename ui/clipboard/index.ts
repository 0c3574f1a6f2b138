// The clipboard views the dock's window shows and the page's clipboard store. The library view is
// the clipboard-library window's own: that window imports it from ./ClipboardLibraryView, so the
// dock's page does not load it.
export { arrangeClips } from "./arrangeClips";
export { classifyClip } from "./classifyClip";
export { useClipboardStore } from "./clipboardStore";
export { ClipboardWidget } from "./ClipboardWidget";
export { QuickPasteOverlay } from "./QuickPasteOverlay";
export { clipTrigger } from "./triggerRule";
