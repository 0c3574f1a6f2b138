import { LOADING_PILL_CLASS, LOADING_SCREEN_CLASS, LOADING_TEXT } from "./loadingPill";

/**
 * Shown on the transparent page until the configuration has loaded; takes no pointer input. A
 * load that takes too long is said below the pill.
 */
export function LoadingScreen({ problem }: { problem?: string | null }) {
  return (
    <div className={LOADING_SCREEN_CLASS}>
      <span className={LOADING_PILL_CLASS}>{LOADING_TEXT}</span>
      {problem && (
        <span role="alert" className="max-w-md rounded-xl border border-rose-400/30 bg-neutral-900/90 px-4 py-2 text-center text-xs text-rose-300">
          {problem}
        </span>
      )}
    </div>
  );
}
