/** Shown on the transparent page until the configuration has loaded; takes no pointer input. */
export function LoadingScreen() {
  return (
    <div className="pointer-events-none fixed inset-0 flex items-center justify-center">
      <span className="rounded-full border border-white/10 bg-neutral-900/80 px-4 py-2 text-sm text-white/80 backdrop-blur-md">
        Carregando Quorin Dock...
      </span>
    </div>
  );
}
