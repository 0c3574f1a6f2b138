// The clipboard views and the page's clipboard store.
export { arrangeClips } from "./arrangeClips";
export { classifyClip } from "./classifyClip";
export { useClipboardStore } from "./clipboardStore";
export { ClipboardLibraryView } from "./ClipboardLibraryView";
export { ClipboardWidget } from "./ClipboardWidget";
export { QuickPasteOverlay } from "./QuickPasteOverlay";
