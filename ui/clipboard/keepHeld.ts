/** Whether two records hold the same values; an absent member and a null one are alike. */
function sameRecord<T extends object>(a: T, b: T): boolean {
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  for (const key of new Set([...Object.keys(left), ...Object.keys(right)])) {
    if ((left[key] ?? null) !== (right[key] ?? null)) return false;
  }
  return true;
}

/**
 * A freshly loaded list with every record that equals the held one of the same id replaced by
 * the held object, and the held list itself when nothing changed: the views redraw, and a save
 * encodes, only what a change touched. `kept` hears of each held record kept and the loaded one
 * it stands for.
 */
export function keepHeld<T extends { id: string }>(
  held: readonly T[],
  loaded: T[],
  kept?: (held: T, loaded: T) => void,
): T[] {
  const byId = new Map(held.map((record) => [record.id, record]));
  const list = loaded.map((record) => {
    const before = byId.get(record.id);
    if (!before || !sameRecord(before, record)) return record;
    kept?.(before, record);
    return before;
  });
  const unchanged = list.length === held.length && list.every((record, index) => record === held[index]);
  return unchanged ? (held as T[]) : list;
}

