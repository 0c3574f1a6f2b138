/**
 * Shown on the transparent page until the configuration has loaded; takes no pointer input. A
 * load that takes too long is said below the pill.
 */
export function LoadingScreen({ problem }: { problem?: string | null }) {
  return (
    <div className="pointer-events-none fixed inset-0 flex flex-col items-center justify-center gap-2">
      <span className="rounded-full border border-white/10 bg-neutral-900/80 px-4 py-2 text-sm text-white/80 backdrop-blur-md">
        Carregando Quorin Dock...
      </span>
      {problem && (
        <span role="alert" className="max-w-md rounded-xl border border-rose-400/30 bg-neutral-900/90 px-4 py-2 text-center text-xs text-rose-300">
          {problem}
        </span>
      )}
    </div>
  );
}
