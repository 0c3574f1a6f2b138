// What each widget-settings field keeps of what was typed, and what it says when it keeps
// something else.

/** The value to save and the field's text after saving, or a refusal that saves nothing. */
export type FieldOutcome<T> = { save: T; shown: string; note?: string } | { refusal: string };

const DEFAULT_MINUTES = 25;
const FEWEST_MINUTES = 5;
const MOST_MINUTES = 90;

/**
 * The minutes the field asks for: 25 when it is empty or 0, otherwise a whole number of minutes
 * within the field's range (the back end stores only whole, non-negative minutes, and a refused
 * value would make every later save of this page fail too). A value brought into the range is
 * said next to the field.
 */
export function minutesOutcome(field: string): FieldOutcome<number> {
  const value = field.trim() === "" ? 0 : Number(field);
  if (!Number.isFinite(value) || value === 0) return { save: DEFAULT_MINUTES, shown: String(DEFAULT_MINUTES) };
  const kept = Math.min(MOST_MINUTES, Math.max(FEWEST_MINUTES, Math.round(value)));
  if (kept === value) return { save: kept, shown: String(kept) };
  return {
    save: kept,
    shown: String(kept),
    note: `Ajustado para ${kept} minutos: o ciclo é um número inteiro de ${FEWEST_MINUTES} a ${MOST_MINUTES}.`,
  };
}

/**
 * The account as the contribution fetch takes it: leading at signs dropped, then only ASCII
 * letters, digits and hyphens. An empty field saves an empty name (the default account is used);
 * any other name that the fetch would refuse is not saved.
 */
export function accountOutcome(field: string, defaultName: string): FieldOutcome<string> {
  const name = field.trim().replace(/^@+/, "");
  if (field.trim() === "") return { save: "", shown: defaultName };
  if (!/^[A-Za-z0-9-]+$/.test(name)) {
    return { refusal: `Nome de usuário GitHub inválido: “${field.trim()}”. Use apenas letras, números e hífen.` };
  }
  return { save: name, shown: name };
}

/** The city as typed, trimmed; an empty one is saved empty and the widget shows the default city. */
export function cityOutcome(field: string, defaultCity: string): FieldOutcome<string> {
  const city = field.trim();
  return { save: city, shown: city || defaultCity };
}
