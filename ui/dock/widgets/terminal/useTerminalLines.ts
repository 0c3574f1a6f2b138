import { useEffect, useRef, useState } from "react";
import { useEvery } from "../common/useEvery";

/** Loads above this keep the terminal busy. */
export const BUSY_ABOVE = 30;

const randomBelow = (limit: number) => Math.floor(Math.random() * limit);

/** The eight lines a busy terminal scrolls through, drawn up anew for each load. */
function busyLinePool(load: number): string[] {
  return [
    `> 0x${randomBelow(65535).toString(16).toUpperCase()}`,
    `> run:${Math.round(load)}%`,
    "> comp:ok",
    `> io:${randomBelow(99)}m`,
    `> thrd:${randomBelow(16)}`,
    "> eval()",
    "> sys:busy",
    "> alloc",
  ];
}

/** A busy terminal scrolls faster the higher the load: 307 ms at 31 %, 100 ms from 100 %. */
export const scrollPeriodMs = (load: number) => Math.max(100, 400 - Math.round(3 * load));

/** The two lines the terminal shows for a processor load. */
export function useTerminalLines(load: number) {
  const busy = load > BUSY_ABOVE;
  const [terminalLines, setTerminalLines] = useState(["> sys:ok", "> ready"]);
  const pool = useRef<string[]>([]);

  useEffect(() => {
    if (busy) pool.current = busyLinePool(load);
    else setTerminalLines(["> idle", "> 0.00%"]);
  }, [load, busy]);

  useEvery(busy ? scrollPeriodMs(load) : null, () => {
    const next = pool.current[randomBelow(pool.current.length)] ?? "> proc";
    setTerminalLines((lines) => [lines[1] ?? "> proc", next]);
  });

  return { terminalLines, busy };
}
