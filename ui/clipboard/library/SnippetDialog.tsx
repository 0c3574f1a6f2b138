import { AlertTriangle, X } from "lucide-react";
import { useRef, useState, type ReactNode } from "react";
import { useDialogFocus } from "../../bridge/useDialogFocus";
import { useClipboardStore } from "../clipboardStore";
import { toTrigger, triggerRefusal } from "../triggerRule";

export interface SnippetDraft {
  trigger: string;
  collectionId: string;
  content: string;
}

interface SnippetDialogProps {
  draft: SnippetDraft;
  onDraft(draft: SnippetDraft): void;
  /** Saves the snippet; answers why the library refused it, if it did. */
  onSubmit(): Promise<string | undefined>;
  onClose(): void;
}

const FIELD = "w-full rounded-lg border border-white/10 bg-black/30 px-3 py-2 text-xs outline-none focus:border-amber-500/60";

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="block space-y-1">
      <span className="text-[11px] font-semibold text-white/60">{label}</span>
      {children}
    </label>
  );
}

export function SnippetDialog({ draft, onDraft, onSubmit, onClose }: SnippetDialogProps) {
  const collections = useClipboardStore((state) => state.collections);
  const form = useRef<HTMLFormElement>(null);
  const triggerField = useRef<HTMLInputElement>(null);
  // Why the trigger was refused; shown under its field until it is edited.
  const [refusal, setRefusal] = useState<string>();
  // Why the library refused the last save; the snippet stays here, unsaved, meanwhile.
  const [saveRefusal, setSaveRefusal] = useState<string>();
  const [saving, setSaving] = useState(false);
  useDialogFocus(form, onClose);
  const edit = (change: Partial<SnippetDraft>) => onDraft({ ...draft, ...change });

  const submit = async () => {
    if (saving) return;
    const refused = triggerRefusal(toTrigger(draft.trigger), useClipboardStore.getState().clips);
    if (refused) {
      setRefusal(refused);
      triggerField.current?.focus();
      return;
    }
    setSaving(true);
    setSaveRefusal(undefined);
    try {
      setSaveRefusal(await onSubmit());
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60 p-4 backdrop-blur-sm" onClick={onClose}>
      <form
        ref={form}
        role="dialog"
        aria-modal="true"
        aria-label="Criar Novo Snippet ou Inline Shortcut (;atalho)"
        className="w-full max-w-md space-y-4 rounded-2xl border border-white/10 bg-slate-900 p-5 shadow-2xl"
        onClick={(event) => event.stopPropagation()}
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <div className="flex items-center justify-between gap-3">
          <h2 className="text-sm font-semibold">Criar Novo Snippet ou Inline Shortcut (;atalho)</h2>
          <button type="button" aria-label="Fechar" onClick={onClose} className="rounded p-1 text-white/50 hover:bg-white/10 hover:text-white">
            <X size={16} />
          </button>
        </div>
        <div className="space-y-1">
          <Field label="Gatilho Rápido (ex: ;welcome, ;assinatura, ;wsl):">
            <input
              ref={triggerField}
              autoFocus
              value={draft.trigger}
              onChange={(event) => {
                setRefusal(undefined);
                edit({ trigger: event.target.value });
              }}
              placeholder=";welcome"
              data-no-shortcut-expand="true"
              aria-invalid={refusal !== undefined}
              aria-describedby={refusal ? "snippet-trigger-refusal" : undefined}
              className={`${FIELD} font-mono ${refusal ? "border-rose-400/70" : ""}`}
            />
          </Field>
          {refusal && (
            <p id="snippet-trigger-refusal" role="alert" className="flex items-start gap-1.5 text-[11px] text-rose-300">
              <AlertTriangle size={12} className="mt-px shrink-0" />
              {refusal}
            </p>
          )}
        </div>
        <Field label="Coleção / Pasta:">
          <select value={draft.collectionId} onChange={(event) => edit({ collectionId: event.target.value })} className={FIELD}>
            <option value="">Geral</option>
            {collections.map((collection) => (
              <option key={collection.id} value={collection.id}>
                {collection.name}
              </option>
            ))}
          </select>
        </Field>
        <Field label="Conteúdo do Texto, Template ou Comando:">
          <textarea
            required
            rows={4}
            value={draft.content}
            onChange={(event) => edit({ content: event.target.value })}
            placeholder="Digite o texto completo que será inserido..."
            className={FIELD}
          />
        </Field>
        {saveRefusal && (
          <p role="alert" className="flex items-start gap-1.5 text-[11px] text-rose-300">
            <AlertTriangle size={12} className="mt-px shrink-0" />
            {saveRefusal}
          </p>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" onClick={onClose} className="rounded-lg px-3 py-1.5 text-xs text-white/60 hover:bg-white/10">
            Cancelar
          </button>
          <button
            type="submit"
            disabled={saving}
            className="rounded-lg bg-amber-500 px-3 py-1.5 text-xs font-semibold text-neutral-950 hover:bg-amber-400 disabled:opacity-60"
          >
            Salvar Snippet
          </button>
        </div>
      </form>
    </div>
  );
}
