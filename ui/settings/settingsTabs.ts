import { Keyboard, Layers, LayoutGrid, Palette, RefreshCw, ShieldCheck, type LucideIcon } from "lucide-react";

export type SettingsTabId = "appearance" | "workspaces" | "widgets" | "shortcuts" | "security" | "updates";

export const SETTINGS_TABS: readonly { id: SettingsTabId; label: string; Icon: LucideIcon; iconClass?: string }[] = [
  { id: "appearance", label: "Aparência", Icon: Palette },
  { id: "workspaces", label: "Ambientes", Icon: Layers },
  { id: "widgets", label: "Widgets", Icon: LayoutGrid },
  { id: "shortcuts", label: "Atalhos", Icon: Keyboard },
  { id: "security", label: "Segurança", Icon: ShieldCheck },
  { id: "updates", label: "Atualizações", Icon: RefreshCw, iconClass: "text-cyan-400" },
];
