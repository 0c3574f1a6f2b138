import { X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useClipboardStore } from "../clipboardStore";

interface CollectionsSectionProps {
  activeFilter: string;
  onChoose(collectionId: string): void;
  notify(message: string): void;
}

export function CollectionsSection({ activeFilter, onChoose, notify }: CollectionsSectionProps) {
  const collections = useClipboardStore((state) => state.collections);
  const [formOpen, setFormOpen] = useState(false);
  const [name, setName] = useState("");
  const [color, setColor] = useState("#06B6D4");
  const list = useRef<HTMLUListElement>(null);
  const createButton = useRef<HTMLButtonElement>(null);
  // Where the keyboard goes once the list is drawn anew: the new collection after it is created,
  // the next one (or "+ Criar") after one is removed, never the page itself.
  const focusNext = useRef<number | null>(null);
  useEffect(() => {
    const at = focusNext.current;
    if (at === null) return;
    focusNext.current = null;
    const choices = list.current?.querySelectorAll<HTMLElement>("[aria-pressed]") ?? [];
    (choices[Math.min(at, choices.length - 1)] ?? createButton.current)?.focus();
  }, [collections]);

  return (
    <section>
      <div className="mb-2 flex flex-wrap items-center justify-between gap-x-2">
        <h3 className="whitespace-nowrap text-xs font-semibold uppercase tracking-wider text-white/60">Minhas Coleções</h3>
        <button ref={createButton} type="button" aria-expanded={formOpen} onClick={() => setFormOpen(!formOpen)} className="text-xs text-indigo-300 hover:text-indigo-200">
          + Criar
        </button>
      </div>
      {formOpen && (
        <form
          className="mb-2 flex flex-wrap items-center gap-1.5"
          onSubmit={(event) => {
            event.preventDefault();
            if (!name.trim()) return;
            focusNext.current = collections.length;
            void useClipboardStore.getState().addCollection(name.trim(), color);
            setName("");
            setFormOpen(false);
            notify("Nova coleção criada!");
          }}
        >
          <input
            autoFocus
            value={name}
            onChange={(event) => setName(event.target.value)}
            placeholder="Nome da pasta..."
            className="min-w-0 basis-full rounded-md border border-white/10 bg-black/30 px-2 py-1 text-xs outline-none focus:border-indigo-500/60"
          />
          <input
            type="color"
            aria-label="Cor da pasta"
            value={color}
            onChange={(event) => setColor(event.target.value)}
            className="h-6 w-6 shrink-0 cursor-pointer rounded bg-transparent"
          />
          <button type="submit" className="flex-1 rounded-md bg-indigo-600 px-2 py-1 text-xs font-semibold hover:bg-indigo-500">
            Adicionar
          </button>
        </form>
      )}
      <ul ref={list} className="space-y-0.5">
        {collections.map((collection, index) => (
          <li key={collection.id} className="group flex items-center">
            <button
              type="button"
              aria-pressed={activeFilter === collection.id}
              onClick={() => onChoose(collection.id)}
              className={`flex min-w-0 flex-1 items-center gap-2 rounded-lg px-2 py-1.5 text-left text-xs ${
                activeFilter === collection.id ? "bg-indigo-500/20 text-indigo-100" : "text-white/70 hover:bg-white/5"
              }`}
            >
              <span className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: collection.color }} />
              <span className="truncate">{collection.name}</span>
            </button>
            <button
              type="button"
              title="Excluir coleção"
              onClick={() => {
                focusNext.current = index;
                void useClipboardStore.getState().removeCollection(collection.id);
              }}
              className="p-1 text-white/40 opacity-0 hover:text-rose-400 focus-visible:opacity-100 group-hover:opacity-100"
            >
              <X size={12} />
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
