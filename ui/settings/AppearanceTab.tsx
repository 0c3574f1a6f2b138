import { Check, Monitor } from "lucide-react";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import type { MonitorInfo } from "../bridge/records";
import { BAR_POSITIONS, ICON_SIZE_PRESETS, THEMES } from "./catalogues";
import { choiceClasses } from "./choiceClasses";
import { SectionHeading } from "./SectionHeading";
import { Switch } from "./Switch";

interface AppearanceTabProps {
  monitors: MonitorInfo[];
  selectedMonitor: number;
  onSelectMonitor: (index: number) => void;
}

function SwitchRow({ title, text, checked, onToggle }: { title: string; text: string; checked: boolean; onToggle: () => void }) {
  return (
    <div className="flex flex-wrap items-center justify-between gap-x-4 gap-y-3 rounded-xl border border-white/10 bg-white/5 p-4">
      <div className="grow basis-40">
        <p className="text-sm font-medium text-white">{title}</p>
        <p className="mt-1 text-xs text-white/50">{text}</p>
      </div>
      <Switch checked={checked} label={title} onToggle={onToggle} />
    </div>
  );
}

export function AppearanceTab({ monitors, selectedMonitor, onSelectMonitor }: AppearanceTabProps) {
  const store = useDockStore();

  const chooseEdge = (position: string) => {
    store.setBarPosition(position);
    void dockApi.positionDockWindow(position, selectedMonitor);
  };
  const chooseMonitor = (index: number) => {
    onSelectMonitor(index);
    void dockApi.positionDockWindow(store.barPosition, index);
  };

  return (
    <div className="space-y-8">
      <section>
        <SectionHeading title="Tema Visual" text="Escolha o acabamento visual da barra do Dock" />
        <div className="grid grid-cols-[repeat(auto-fit,minmax(min(10.5rem,100%),1fr))] gap-3">
          {THEMES.map((theme) => (
            <button
              key={theme.id}
              type="button"
              aria-pressed={store.theme === theme.id}
              onClick={() => store.setTheme(theme.id)}
              className={`relative flex flex-col justify-start p-4 ${choiceClasses(store.theme === theme.id)}`}
            >
              {store.theme === theme.id && <Check size={16} className="absolute right-3 top-3 text-cyan-400" />}
              <p className="pr-6 text-sm font-medium">{theme.name}</p>
              <p className="mt-1 text-xs text-white/50">{theme.description}</p>
            </button>
          ))}
        </div>
      </section>

      <section>
        <SectionHeading
          title="Tamanho dos Ícones & Altura do Dock"
          text="Ajuste a escala da barra, ícones e widgets"
          aside={<span className="rounded-md bg-white/10 px-2 py-0.5 font-mono text-xs text-cyan-300">{store.iconSize}px</span>}
        />
        <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
          {ICON_SIZE_PRESETS.map(({ label, size }) => (
            <button
              key={size}
              type="button"
              aria-pressed={store.iconSize === size}
              onClick={() => store.setIconSize(size)}
              className={`px-1 py-2 text-center text-xs ${choiceClasses(store.iconSize === size)}`}
            >
              {`${label} (${size}px)`}
            </button>
          ))}
        </div>
        <div className="mt-4 flex items-center gap-3 text-xs text-white/50">
          <span>20px</span>
          <input
            type="range"
            min={20}
            max={64}
            step={2}
            value={store.iconSize}
            aria-label="Tamanho dos ícones"
            onChange={(event) => store.setIconSize(Number(event.target.value))}
            className="min-w-0 flex-1 accent-cyan-500"
          />
          <span>64px</span>
        </div>
      </section>

      <section>
        <SectionHeading
          title="Posição na Tela"
          text="Onde você prefere ancorar a barra (sempre acima da barra de tarefas do Windows)"
        />
        <div className="grid gap-3 sm:grid-cols-2">
          {BAR_POSITIONS.map(({ position, label }) => (
            <button
              key={position}
              type="button"
              aria-pressed={store.barPosition === position}
              onClick={() => chooseEdge(position)}
              className={`px-4 py-3 text-center text-sm ${choiceClasses(store.barPosition === position)}`}
            >
              {label}
            </button>
          ))}
        </div>
      </section>

      {monitors.length > 0 && (
        <section>
          <SectionHeading
            title="Monitor / Tela do Dock"
            text="Mova o Dock para outro monitor com 1 clique ou arraste pela alça lateral na barra"
          />
          <div className="grid gap-3 sm:grid-cols-2">
            {monitors.map((monitor) => (
              <button
                key={monitor.index}
                type="button"
                aria-pressed={monitor.index === selectedMonitor}
                onClick={() => chooseMonitor(monitor.index)}
                className={`flex items-center gap-3 p-3 ${choiceClasses(monitor.index === selectedMonitor)}`}
              >
                <Monitor size={18} className="shrink-0 text-white/60" />
                <span>
                  <span className="block text-sm font-medium">{monitor.name}</span>
                  <span className="block font-mono text-xs text-white/50">{`${monitor.width}x${monitor.height}`}</span>
                </span>
              </button>
            ))}
          </div>
        </section>
      )}

      <section className="space-y-3">
        <SwitchRow
          title="Ocultar Automaticamente (Auto-Hide)"
          text="Recolhe a barra e reaparece ao encostar na borda"
          checked={store.autoHide}
          onToggle={store.toggleAutoHide}
        />
        <SwitchRow
          title="Iniciar com o Windows"
          text="Inicia automaticamente junto com o sistema operacional"
          checked={store.autostart}
          onToggle={() => void store.toggleAutostart()}
        />
      </section>
    </div>
  );
}
