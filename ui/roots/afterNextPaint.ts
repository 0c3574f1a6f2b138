// Work that starts right after a page has changed what it shows can hold back the frame that
// shows it: scripts that arrive and run first delay the paint until they are done.

/** How long a frame is waited for at most; a page hidden meanwhile paints none. */
export const LONGEST_FRAME_WAIT_MS = 100;

/**
 * Settles once the page has painted what it now shows: after its next frame, at once when the
 * page is hidden (it paints nothing then), and after `LONGEST_FRAME_WAIT_MS` if no frame comes.
 */
export function afterNextPaint(): Promise<void> {
  return new Promise((done) => {
    if (document.visibilityState !== "visible") return done();
    // A frame's callbacks run before it is painted; a task queued from there runs after it.
    requestAnimationFrame(() => setTimeout(done, 0));
    setTimeout(done, LONGEST_FRAME_WAIT_MS);
  });
}
