import { useEffect, useState } from "react";
import { dockApi } from "../bridge/dockApi";
import type { MonitorInfo } from "../bridge/records";

/**
 * The monitors, asked again each time the panel opens, and the one the panel places the dock on:
 * the dock's current monitor once known, 0 before.
 */
export function useMonitorChoice(isOpen: boolean) {
  const [monitors, setMonitors] = useState<MonitorInfo[]>([]);
  const [selectedMonitor, setSelectedMonitor] = useState(0);

  useEffect(() => {
    if (!isOpen) return;
    let mounted = true;
    void dockApi.listMonitors().then((list) => {
      if (!mounted) return;
      setMonitors(list);
      const current = list.find((monitor) => monitor.is_current);
      if (current) setSelectedMonitor(current.index);
    });
    return () => {
      mounted = false;
    };
  }, [isOpen]);

  return { monitors, selectedMonitor, setSelectedMonitor };
}
