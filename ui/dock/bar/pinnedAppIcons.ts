import { Code2, Folder, Globe, Layers, MessageSquare, Music, Terminal, type LucideIcon } from "lucide-react";

/** The glyph of each icon name the configuration can hold; any other name shows stacked layers. */
export const PINNED_APP_ICONS: Readonly<Record<string, LucideIcon>> = {
  Globe,
  Code2,
  Terminal,
  Music,
  MessageSquare,
  Folder,
  Layers,
};

export function pinnedAppIcon(iconName: string): LucideIcon {
  return Object.hasOwn(PINNED_APP_ICONS, iconName) ? PINNED_APP_ICONS[iconName] : Layers;
}
