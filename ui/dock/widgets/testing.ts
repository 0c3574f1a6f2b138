// Helpers for the widgets' tests (not imported by the widgets).
import { act } from "@testing-library/react";
import { vi } from "vitest";
import { useDockStore } from "../../bridge/dockStore";

/**
 * Moves the fake clock on and lets the answers it caused arrive. React redraws once, when the
 * call ends: step through the times at which a redraw matters.
 */
export const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

/** A fresh dock store with the given fields. */
export function resetDockStore(fields: Partial<ReturnType<typeof useDockStore.getState>> = {}) {
  useDockStore.setState({ ...useDockStore.getInitialState(), ...fields }, true);
}
