import { ShieldCheck } from "lucide-react";
import { SectionHeading } from "./SectionHeading";

export function SecurityTab() {
  return (
    <section>
      <SectionHeading title="Garantias de Segurança" />
      <div className="rounded-xl border border-emerald-400/20 bg-emerald-500/10 p-4">
        <p className="flex items-center gap-2 text-sm font-medium text-emerald-300">
          <ShieldCheck size={16} />
          Proteção Nativa Ativa
        </p>
        <p className="mt-2 text-xs leading-relaxed text-white/60">
          O validador nativo do Quorin Dock impede a execução de scripts maliciosos e de injeções por caracteres
          especiais, e só abre executáveis autorizados por você.
        </p>
        <p className="mt-2 text-xs font-semibold text-white/80">
          Zero telemetria, zero rastreamento de dados ou envio de estatísticas para servidores externos.
        </p>
      </div>
    </section>
  );
}
