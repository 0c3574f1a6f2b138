import { Calculator, ExternalLink, Settings, Terminal, type LucideIcon } from "lucide-react";
import type { PinnedApp } from "../../bridge/records";
import { calculate } from "./calculate";

export interface PaletteItem {
  id: string;
  title: string;
  subtitle: string;
  category: string;
  Icon: LucideIcon;
  iconClass: string;
  /** The entry's action; the palette closes after it. */
  run: () => void;
}

export interface PaletteActions {
  copyText(text: string): void;
  openSettings(): void;
  openRepository(): void;
  launchApp(execPath: string): void;
}

/** Every entry for the query, in the palette's fixed order, before filtering. */
export function buildPaletteItems(query: string, apps: readonly PinnedApp[], actions: PaletteActions): PaletteItem[] {
  const items: PaletteItem[] = [];
  const result = calculate(query);
  if (result !== null) {
    items.push({
      id: "calc-result",
      title: `= ${result}`,
      subtitle: `Resultado do cálculo: ${query} (clique ou Enter para copiar)`,
      category: "Cálculo",
      Icon: Calculator,
      iconClass: "text-amber-400",
      run: () => actions.copyText(result),
    });
  }
  items.push(
    {
      id: "settings-open",
      title: "Abrir Ajustes do Dock",
      subtitle: "Configurações de layout, temas, widgets e atualizações",
      category: "Ações",
      Icon: Settings,
      iconClass: "text-sky-400",
      run: actions.openSettings,
    },
    {
      id: "open-github-repo",
      title: "Repositório GitHub do Quorin Dock",
      subtitle: "Ver código-fonte, issues e novas versões",
      category: "Links",
      Icon: ExternalLink,
      iconClass: "text-purple-400",
      run: actions.openRepository,
    },
  );
  for (const app of apps) {
    items.push({
      id: `app-${app.id}`,
      title: app.name,
      subtitle: `Executar ${app.exec_path}`,
      category: "Apps",
      Icon: Terminal,
      iconClass: "text-emerald-400",
      run: () => actions.launchApp(app.exec_path),
    });
  }
  return items;
}

/** The entries whose title, subtitle or category holds the query (any case), in the same order. */
export function filterPaletteItems(items: PaletteItem[], query: string): PaletteItem[] {
  const needle = query.trim().toLowerCase();
  if (needle === "") return items;
  return items.filter((item) =>
    [item.title, item.subtitle, item.category].some((text) => text.toLowerCase().includes(needle)),
  );
}
