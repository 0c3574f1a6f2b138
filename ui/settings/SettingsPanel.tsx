import { AlertCircle, Settings, X } from "lucide-react";
import { useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { DataFileNotice } from "../bridge/DataFileNotice";
import { useDockStore } from "../bridge/dockStore";
import { useDialogFocus } from "../bridge/useDialogFocus";
import { AppearanceTab } from "./AppearanceTab";
import { SecurityTab } from "./SecurityTab";
import { SETTINGS_TABS, type SettingsTabId } from "./settingsTabs";
import { ShortcutsTab } from "./ShortcutsTab";
import { UpdatesTab } from "./UpdatesTab";
import { useMonitorChoice } from "./useMonitorChoice";
import { useUpdateActions } from "./useUpdateActions";
import { useWidgetFields } from "./useWidgetFields";
import { WidgetsTab } from "./WidgetsTab";
import { WorkspacesTab } from "./WorkspacesTab";

export interface SettingsPanelProps {
  isOpen: boolean;
  onClose: () => void;
  isStandaloneWindow?: boolean;
}

function Frame({ isStandaloneWindow, onClose, children }: { isStandaloneWindow: boolean; onClose: () => void; children: ReactNode }) {
  if (isStandaloneWindow) {
    return <div className="flex h-screen w-screen flex-col bg-neutral-950 text-white">{children}</div>;
  }
  return <OverlayFrame onClose={onClose}>{children}</OverlayFrame>;
}

// Over the dock window only the close button (or Escape) closes the panel; a click beside the
// card does nothing.
function OverlayFrame({ onClose, children }: { onClose: () => void; children: ReactNode }) {
  const card = useRef<HTMLDivElement>(null);
  useDialogFocus(card, onClose);
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60 p-4 backdrop-blur-sm">
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-label="Ajustes do Quorin Dock"
        className="flex h-full max-h-[600px] w-full max-w-4xl flex-col overflow-hidden rounded-2xl border border-white/10 bg-neutral-900 text-white shadow-2xl"
        onClick={(event) => event.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}

// A configuration kept aside while the panel stayed open is said when it is brought forward.
const SETTINGS_OPENED = ["settings-opened"] as const;

/** Tab, tab panel and arrow keys of the vertical tab list. */
const tabId = (id: SettingsTabId) => `settings-tab-${id}`;
const TAB_KEYS: Readonly<Record<string, (at: number, count: number) => number>> = {
  ArrowDown: (at, count) => (at + 1) % count,
  ArrowUp: (at, count) => (at - 1 + count) % count,
  Home: () => 0,
  End: (_at, count) => count - 1,
};

/** The settings: every change goes through the dock store, which saves the configuration at once. */
export function SettingsPanel({ isOpen, onClose, isStandaloneWindow = false }: SettingsPanelProps) {
  const [tab, setTab] = useState<SettingsTabId>("appearance");
  const monitorChoice = useMonitorChoice(isOpen);
  const widgetFields = useWidgetFields();
  const updateActions = useUpdateActions();
  const updateOnOffer = useDockStore((state) => state.updateInfo?.has_update === true);
  const configSaveProblem = useDockStore((state) => state.configSaveProblem);

  if (!isOpen) return null;

  // The arrow keys (and Home, End) choose the tab next to the focused one and focus it.
  const moveByKey = (event: KeyboardEvent) => {
    const move = TAB_KEYS[event.key];
    if (!move) return;
    event.preventDefault();
    const next = SETTINGS_TABS[move(SETTINGS_TABS.findIndex((entry) => entry.id === tab), SETTINGS_TABS.length)].id;
    setTab(next);
    document.getElementById(tabId(next))?.focus();
  };

  const content = () => {
    switch (tab) {
      case "appearance":
        return (
          <AppearanceTab
            monitors={monitorChoice.monitors}
            selectedMonitor={monitorChoice.selectedMonitor}
            onSelectMonitor={monitorChoice.setSelectedMonitor}
          />
        );
      case "workspaces":
        return <WorkspacesTab />;
      case "widgets":
        return <WidgetsTab fields={widgetFields} />;
      case "shortcuts":
        return <ShortcutsTab />;
      case "security":
        return <SecurityTab />;
      case "updates":
        return <UpdatesTab {...updateActions} />;
    }
  };

  return (
    <Frame isStandaloneWindow={isStandaloneWindow} onClose={onClose}>
      <header className="flex items-center justify-between gap-4 border-b border-white/10 px-6 py-4">
        <div className="flex items-center gap-3">
          <span className="rounded-xl bg-cyan-500/15 p-2 text-cyan-400">
            <Settings size={20} />
          </span>
          <div>
            <h2 className="text-base font-semibold">Ajustes do Quorin Dock</h2>
            <p className="text-xs text-white/50">Personalize temas, ambientes e preferências</p>
          </div>
        </div>
        <button
          type="button"
          aria-label="Fechar"
          onClick={onClose}
          className="rounded-lg p-2 text-white/60 transition-colors hover:bg-white/10 hover:text-white"
        >
          <X size={18} />
        </button>
      </header>
      {/* What the panel shows was not stored: the back end says why. */}
      {configSaveProblem && (
        <p role="alert" className="flex items-center gap-2 border-b border-rose-400/30 bg-rose-500/15 px-6 py-2 text-xs text-rose-200">
          <AlertCircle size={16} className="shrink-0" />
          {configSaveProblem.text}
        </p>
      )}
      <DataFileNotice file="config.json" openedEvents={SETTINGS_OPENED} />
      <div className="flex min-h-0 flex-1">
        <nav role="tablist" aria-orientation="vertical" onKeyDown={moveByKey} className="w-44 shrink-0 space-y-1 overflow-y-auto border-r border-white/10 p-3">
          {SETTINGS_TABS.map(({ id, label, Icon, iconClass }) => (
            <button
              key={id}
              id={tabId(id)}
              type="button"
              role="tab"
              aria-selected={tab === id}
              aria-controls="settings-tabpanel"
              tabIndex={tab === id ? 0 : -1}
              onClick={() => setTab(id)}
              className={`flex w-full items-center gap-2 rounded-xl px-3 py-2 text-left text-sm transition-colors ${
                tab === id ? "bg-white/10 text-white" : "text-white/60 hover:bg-white/5 hover:text-white"
              }`}
            >
              <Icon size={16} className={iconClass} />
              <span className="flex-1">{label}</span>
              {id === "updates" && updateOnOffer && (
                <span data-testid="update-dot" className="h-2 w-2 animate-pulse rounded-full bg-cyan-400" />
              )}
            </button>
          ))}
        </nav>
        {/* Drawn anew for each tab, so every tab opens scrolled to its top. */}
        <div
          key={tab}
          id="settings-tabpanel"
          role="tabpanel"
          aria-labelledby={tabId(tab)}
          className="min-h-0 flex-1 overflow-y-auto p-4 sm:p-6"
        >
          {content()}
        </div>
      </div>
    </Frame>
  );
}
