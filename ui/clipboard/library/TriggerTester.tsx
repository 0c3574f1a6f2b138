import { Sparkles } from "lucide-react";
import { useState } from "react";
import { useClipboardStore } from "../clipboardStore";
import { expandTrigger } from "./expandTrigger";

/** A scratch field that expands triggers as typing them elsewhere would; nothing is saved. */
export function TriggerTester({ notify }: { notify: (message: string) => void }) {
  const clips = useClipboardStore((state) => state.clips);
  const [testerText, setTesterText] = useState("");

  return (
    <section>
      <h3 className="mb-2 flex items-center gap-1.5 text-xs font-semibold text-emerald-400">
        <Sparkles size={13} /> Testador de ;Atalhos
      </h3>
      <textarea
        rows={3}
        value={testerText}
        onChange={(event) => {
          const expanded = expandTrigger(event.target.value, clips);
          setTesterText(expanded ? expanded.text : event.target.value);
          if (expanded) notify(`Atalho ${expanded.shortcut} expandido automaticamente!`);
        }}
        placeholder="Digite ;welcome ou ;build aqui para ver expandir automaticamente..."
        className="w-full resize-none rounded-lg border border-white/10 bg-black/30 p-2 font-mono text-xs outline-none placeholder:text-white/50 focus:border-indigo-500/60"
      />
    </section>
  );
}
