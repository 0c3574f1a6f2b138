/** The look of a selectable button or card: highlighted when chosen. */
export function choiceClasses(chosen: boolean): string {
  return `rounded-xl border text-left transition-colors ${
    chosen ? "border-cyan-400/60 bg-cyan-500/10 text-white" : "border-white/10 bg-white/5 text-white/70 hover:bg-white/10"
  }`;
}
