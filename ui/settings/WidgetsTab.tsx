import { useDockStore } from "../bridge/dockStore";
import { WIDGET_CATALOGUE } from "./catalogues";
import { choiceClasses } from "./choiceClasses";
import { SectionHeading } from "./SectionHeading";
import { WidgetSettings } from "./WidgetSettings";
import type { WidgetFields } from "./useWidgetFields";

export function WidgetsTab({ fields }: { fields: WidgetFields }) {
  const toggleWidget = useDockStore((state) => state.toggleWidget);
  const activeWorkspace = useDockStore((state) => state.workspaces.find((w) => w.id === state.activeWorkspaceId));
  const isActive = (type: string) => activeWorkspace?.widgets.some((w) => w.widget_type === type) ?? false;

  return (
    <div className="space-y-8">
      <section>
        <SectionHeading title="Catálogo de Widgets" text="Ative ou desative widgets no seu ambiente atual" />
        <div className="grid grid-cols-[repeat(auto-fill,minmax(min(15rem,100%),1fr))] gap-3">
          {WIDGET_CATALOGUE.map((entry) => {
            const active = isActive(entry.type);
            return (
              <button
                key={entry.type}
                type="button"
                aria-pressed={active}
                onClick={() => toggleWidget(entry.type, entry.name)}
                className={`flex flex-wrap items-start justify-between gap-3 p-4 ${choiceClasses(active)}`}
              >
                <span className="grow basis-24">
                  <span className="block text-sm font-medium">{entry.name}</span>
                  <span className="mt-1 block text-xs text-white/50">{entry.description}</span>
                </span>
                <span
                  className={`shrink-0 rounded-md px-2 py-0.5 text-xs font-medium ${
                    active ? "bg-emerald-500/20 text-emerald-300" : "bg-white/10 text-white/60"
                  }`}
                >
                  {active ? "Ativo" : "Adicionar"}
                </span>
              </button>
            );
          })}
        </div>
      </section>
      <WidgetSettings fields={fields} />
    </div>
  );
}
