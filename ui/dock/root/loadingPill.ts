// The dock page's loading pill. LoadingScreen draws it with React; the page's entry draws the same
// elements before React has loaded, and React's first render puts its own in their place.

export const LOADING_TEXT = "Carregando Quorin Dock...";
export const LOADING_SCREEN_CLASS = "pointer-events-none fixed inset-0 flex flex-col items-center justify-center gap-2";
export const LOADING_PILL_CLASS =
  "rounded-full border border-white/10 bg-neutral-900/80 px-4 py-2 text-sm text-white/80 backdrop-blur-md";

/** Draws the loading pill into the page's root without React. */
export function paintLoadingPill(root: HTMLElement): void {
  const screen = document.createElement("div");
  screen.className = LOADING_SCREEN_CLASS;
  const pill = document.createElement("span");
  pill.className = LOADING_PILL_CLASS;
  pill.textContent = LOADING_TEXT;
  screen.append(pill);
  root.replaceChildren(screen);
}
