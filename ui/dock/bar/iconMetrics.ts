/** The bar's small size: separators are this high, the settings button and the grip at least 28 px. */
export const smallSide = (iconSize: number) => Math.round(iconSize * 0.65);
export const controlSide = (iconSize: number) => Math.max(28, smallSide(iconSize));
