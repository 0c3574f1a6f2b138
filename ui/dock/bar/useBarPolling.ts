import { useEffect } from "react";
import { useDockStore } from "../../bridge/dockStore";

const OPEN_WINDOWS_PERIOD_MS = 4_000;
const UPDATE_CHECK_PERIOD_MS = 14_400_000;

/** Keeps the open windows fresh and checks for updates, at once and then periodically. */
export function useBarPolling(): void {
  useEffect(() => {
    const { fetchOpenWindows, checkForUpdates } = useDockStore.getState();
    void fetchOpenWindows();
    void checkForUpdates();
    const windows = setInterval(() => void useDockStore.getState().fetchOpenWindows(), OPEN_WINDOWS_PERIOD_MS);
    const updates = setInterval(() => void useDockStore.getState().checkForUpdates(), UPDATE_CHECK_PERIOD_MS);
    return () => {
      clearInterval(windows);
      clearInterval(updates);
    };
  }, []);
}
