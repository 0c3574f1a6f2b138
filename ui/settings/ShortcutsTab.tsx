import { AlertTriangle, CheckCircle2, Library, RotateCcw } from "lucide-react";
import { dockApi } from "../bridge/dockApi";
import { DEFAULT_SHORTCUTS } from "../bridge/defaultShortcuts";
import { useDockStore } from "../bridge/dockStore";
import { SHORTCUT_ROWS } from "./catalogues";
import { SectionHeading } from "./SectionHeading";
import { refuseShortcut } from "./shortcutRefusal";
import { useShortcutCapture, type Recorded, type ShortcutMember } from "./useShortcutCapture";

/** Whether a configuration save was stored: a refused one leaves its problem in the store. */
const stored = (save: Promise<void>) => save.then(() => useDockStore.getState().configSaveProblem === null);

/** Saves the recorded combination, unless it cannot work: then answers why, and keeps the old one. */
function record(member: ShortcutMember, text: string): Recorded {
  const { shortcuts, setShortcuts } = useDockStore.getState();
  const refusal = refuseShortcut(member, text, shortcuts);
  if (refusal !== undefined) return { refusal };
  return { stored: stored(setShortcuts({ ...shortcuts, [member]: text })) };
}

function openLibrary() {
  dockApi.openClipboardLibraryWindow().catch((error) => console.error("Falha ao abrir a biblioteca de clipboard:", error));
}

export function ShortcutsTab() {
  const shortcuts = useDockStore((state) => state.shortcuts);
  const resetShortcuts = useDockStore((state) => state.resetShortcuts);
  const capture = useShortcutCapture(record);

  const restoreDefaults = () => {
    capture.endCapture();
    capture.confirmWhenStored(stored(resetShortcuts()));
  };

  return (
    <section>
      <SectionHeading
        title="Atalhos Globais do Sistema"
        text="Clique em qualquer atalho e pressione a combinação desejada no teclado (funciona em qualquer janela do Windows)"
        aside={
          <button
            type="button"
            title="Restaurar todos os atalhos para os valores padrão"
            onClick={restoreDefaults}
            className="flex shrink-0 items-center gap-1 rounded-lg bg-white/10 px-3 py-1.5 text-xs text-white hover:bg-white/20"
          >
            <RotateCcw size={14} />
            Restaurar Padrões
          </button>
        }
      />
      {/* Its place is kept while it is hidden, so the rows below never move. */}
      <p
        role="status"
        className={`mb-3 flex items-center gap-2 rounded-lg border px-3 py-2 text-xs ${
          capture.confirmationShown ? "border-emerald-400/30 bg-emerald-500/10 text-emerald-300" : "invisible border-transparent"
        }`}
      >
        <CheckCircle2 size={14} />
        Atalho global atualizado e registrado no Windows imediatamente!
      </p>
      <div className="space-y-2">
        {SHORTCUT_ROWS.map(({ member, title, description }) => {
          const capturing = capture.capturing === member;
          const shown = capturing ? "Pressione as teclas..." : shortcuts[member] || DEFAULT_SHORTCUTS[member];
          // A refusal stands under its row, where the person is looking.
          const refused = capture.refusal?.member === member ? capture.refusal.text : undefined;
          const refusalId = `shortcut-refusal-${member}`;
          return (
            <div
              key={member}
              className={`rounded-xl border p-4 ${refused ? "border-rose-400/50 bg-rose-500/10" : "border-white/10 bg-white/5"}`}
            >
              <div className="flex flex-wrap items-center justify-end gap-x-4 gap-y-3">
                <div className="min-w-[min(18rem,100%)] flex-1">
                  <p className="text-sm font-medium text-white">
                    {title} <span className="text-xs font-normal text-white/60">{`(Padrão: ${DEFAULT_SHORTCUTS[member]})`}</span>
                  </p>
                  <p className="mt-1 text-xs text-white/50">{description}</p>
                </div>
                {member === "quick_paste" && (
                  <button
                    type="button"
                    title="Abrir Biblioteca de Clipboard agora"
                    onClick={openLibrary}
                    className="flex shrink-0 items-center gap-1 rounded-lg bg-white/10 px-3 py-2 text-xs text-white hover:bg-white/20"
                  >
                    <Library size={14} />
                    Abrir Biblioteca
                  </button>
                )}
                <button
                  type="button"
                  aria-pressed={capturing}
                  aria-label={`Atalho: ${title}: ${shown}`}
                  aria-describedby={refused ? refusalId : undefined}
                  onClick={() => capture.toggleCapture(member)}
                  className={`min-w-[9rem] shrink-0 rounded-lg border px-3 py-2 font-mono text-xs ${
                    capturing
                      ? "animate-pulse border-cyan-400 bg-cyan-500/20 text-cyan-200"
                      : "border-white/10 bg-black/30 text-white hover:border-white/30"
                  }`}
                >
                  {shown}
                </button>
              </div>
              {refused && (
                <p
                  id={refusalId}
                  role="alert"
                  ref={(element) => element?.scrollIntoView?.({ block: "nearest" })}
                  className="mt-3 flex items-start gap-2 text-xs text-rose-200"
                >
                  <AlertTriangle size={14} className="mt-px shrink-0" />
                  {refused}
                </p>
              )}
            </div>
          );
        })}
      </div>
      <div className="mt-6 rounded-xl border border-amber-400/20 bg-amber-500/10 p-4">
        <p className="text-sm font-medium text-amber-200">💡 Dica: Inline Shortcuts (;atalhos)</p>
        <p className="mt-2 text-xs leading-relaxed text-white/60">
          Além dos atalhos de janela acima, você pode criar gatilhos rápidos iniciados por ponto-e-vírgula (como{" "}
          <strong className="text-white">;welcome</strong> ou <strong className="text-white">;build</strong>) dentro da
          Biblioteca de Clipboard. Ao digitar o gatilho + Espaço em qualquer aplicativo do Windows, o Quorin Dock
          substitui automaticamente pelo seu texto salvo!
        </p>
      </div>
    </section>
  );
}
