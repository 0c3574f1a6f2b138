// The look every widget shares: a glass tile on the bar, and the card its popover opens in.

/** Background and border of a tile that is not tinted by its own state. */
export const PLAIN_TILE = "border-white/20 bg-white/10 hover:bg-white/15";

/** A tile of the given size classes; `tint` replaces the plain background and border. */
export function tileClass(size: string, tint: string = PLAIN_TILE): string {
  return `relative flex ${size} items-center rounded-2xl border text-white shadow-sm backdrop-blur-md transition-all duration-300 ${tint}`;
}

/** The 48 px square most widgets sit on. */
export const SQUARE = "h-12 w-12 flex-col justify-center";

/** Keeps a click on a widget's own control from reaching the bar around it. */
export function keepClickInside(event: { stopPropagation(): void }) {
  event.stopPropagation();
}
