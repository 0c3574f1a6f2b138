import { useEffect, useRef } from "react";

/** True while the component is drawn: answers that arrive later are dropped. */
export function useAlive() {
  const alive = useRef(false);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return alive;
}
