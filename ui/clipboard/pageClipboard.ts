/** Writes a text to the system clipboard through the page, not waited for; a failure is ignored. */
export function copyText(text: string): void {
  navigator.clipboard?.writeText(text).catch(() => undefined);
}
