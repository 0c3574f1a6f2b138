// A total in its Brazilian Portuguese form, written out rather than asked of the browser's number
// formatter: the first formatter a page makes loads the locale's data, which held the dock's first
// drawing of its bar back by tens of milliseconds.

/** "1.234.567": whole numbers grouped by thousands with points. */
export const totalText = (total: number) => String(Math.trunc(total)).replace(/\B(?=(\d{3})+$)/g, ".");
