/** The panel's background, backdrop and border by theme; "glass" for any unknown one. */
export function barThemeClasses(theme: string): string {
  switch (theme) {
    case "dark":
      return "bg-black/90 backdrop-blur-md border-neutral-700/60";
    case "neon":
      return "bg-slate-950/85 backdrop-blur-2xl border-cyan-400/50";
    default:
      return "bg-black/85 backdrop-blur-2xl border-white/20";
  }
}

/** The panel's drop shadow and its glow in the workspace's colour. */
export function barShadow(color: string): string {
  return `0 20px 40px -15px rgba(0, 0, 0, 0.7), 0 0 25px -5px ${color}33`;
}
