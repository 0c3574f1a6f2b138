/**
 * A typed trigger as the user entered it, trimmed and with its leading ";" added when missing;
 * empty when nothing is left. A lone ";" is kept only where the caller says so.
 */
export function toTrigger(text: string, keepLoneSemicolon = false): string {
  const trimmed = text.trim();
  if (!trimmed || (trimmed === ";" && !keepLoneSemicolon)) return "";
  return trimmed.startsWith(";") ? trimmed : `;${trimmed}`;
}
