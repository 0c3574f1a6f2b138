import type { SyntheticEvent } from "react";

/** A handler that keeps the event from reaching the elements around, then acts. */
export const stopThen =
  (action: () => unknown) =>
  (event: SyntheticEvent): void => {
    event.stopPropagation();
    void action();
  };
