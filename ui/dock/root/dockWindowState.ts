import type { ContextMenuRequest } from "../menu/contextMenuRequest";

/** What covers the dock window, and whether an auto-hidden bar is shown. Nothing of it is stored. */
export interface DockWindowState {
  /** The settings panel inside this page (only outside the shell). */
  settingsOverlayOpen: boolean;
  paletteOpen: boolean;
  quickPasteOpen: boolean;
  contextMenuRequest: ContextMenuRequest | null;
  dockRevealed: boolean;
}

export type DockWindowAction =
  /** The quick-paste shortcut from anywhere, or the clipboard widget's button. */
  | { type: "summon-quick-paste" }
  /** The command-palette shortcut from anywhere. */
  | { type: "summon-palette" }
  /** The quick-paste shortcut pressed in this window. */
  | { type: "toggle-quick-paste" }
  /** The command-palette shortcut, or Alt+Space, pressed in this window. */
  | { type: "toggle-palette" }
  | { type: "toggle-dock" }
  | { type: "reveal-dock" }
  | { type: "conceal-dock" }
  | { type: "open-settings-overlay" }
  | { type: "open-context-menu"; request: ContextMenuRequest }
  | { type: "close"; overlay: "settings" | "palette" | "quick-paste" | "context-menu" };

export const INITIAL_DOCK_WINDOW_STATE: DockWindowState = {
  settingsOverlayOpen: false,
  paletteOpen: false,
  quickPasteOpen: false,
  contextMenuRequest: null,
  dockRevealed: false,
};

export function dockWindowReducer(state: DockWindowState, action: DockWindowAction): DockWindowState {
  switch (action.type) {
    case "summon-quick-paste":
      return { ...state, dockRevealed: true, paletteOpen: false, quickPasteOpen: true };
    case "summon-palette":
      return { ...state, dockRevealed: true, paletteOpen: !state.paletteOpen, quickPasteOpen: false };
    case "toggle-quick-paste":
      return { ...state, paletteOpen: false, quickPasteOpen: !state.quickPasteOpen };
    case "toggle-palette":
      return { ...state, paletteOpen: !state.paletteOpen, quickPasteOpen: false };
    case "toggle-dock":
      return { ...state, dockRevealed: !state.dockRevealed };
    case "reveal-dock":
      return state.dockRevealed ? state : { ...state, dockRevealed: true };
    case "conceal-dock":
      return state.dockRevealed ? { ...state, dockRevealed: false } : state;
    case "open-settings-overlay":
      return { ...state, settingsOverlayOpen: true };
    case "open-context-menu":
      return { ...state, contextMenuRequest: action.request };
    case "close":
      switch (action.overlay) {
        case "settings":
          return { ...state, settingsOverlayOpen: false };
        case "palette":
          return { ...state, paletteOpen: false };
        case "quick-paste":
          return { ...state, quickPasteOpen: false };
        case "context-menu":
          return { ...state, contextMenuRequest: null };
      }
  }
}
