import { render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../../bridge/dockApi";
import type { SystemMetrics } from "../../../bridge/records";
import { advance, resetDockStore } from "../testing";
import { SystemStatsWidget } from "./SystemStatsWidget";

const reading = (cpu_usage: number, memory_percentage: number): SystemMetrics => ({
  cpu_usage,
  memory_percentage,
  memory_used_mb: 1,
  memory_total_mb: 2,
});

beforeEach(() => {
  vi.useFakeTimers();
  resetDockStore();
  vi.spyOn(dockApi, "checkFullscreenApp").mockResolvedValue(false);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const bars = () => [...document.querySelectorAll<HTMLElement>("[style]")].map((bar) => bar.style.width);

describe("SystemStatsWidget", () => {
  it.each([
    // cpu, memory → shown cpu, cpu colour, shown memory, bar widths
    [0, 0, "12%", "text-emerald-300", "48%", ["12%", "48%"]],
    [100.4, 99.5, "100%", "text-rose-300", "100%", ["100%", "100%"]],
    [85, 33.3, "85%", "text-rose-300", "33%", ["85%", "33%"]],
    [80.4, 50, "80%", "text-amber-300", "50%", ["80%", "50%"]],
    [60.4, 50, "60%", "text-emerald-300", "50%", ["60%", "50%"]],
  ])("processor %s and memory %s show %s (%s) and %s", async (cpu, memory, cpuText, colour, memoryText, widths) => {
    vi.spyOn(dockApi, "getSystemMetrics").mockResolvedValue(reading(cpu, memory));
    render(<SystemStatsWidget />);
    await advance(0);
    const tile = screen.getByTitle(`CPU: ${cpuText} | RAM: ${memoryText}`);
    const [cpuRow, , memoryRow] = tile.children;
    expect(cpuRow).toHaveTextContent(cpuText);
    expect(cpuRow).toHaveClass(colour);
    expect(memoryRow).toHaveTextContent(memoryText);
    expect(bars()).toEqual(widths);
  });

  it("shows the placeholders before the first reading", () => {
    vi.spyOn(dockApi, "getSystemMetrics").mockReturnValue(new Promise(() => {}));
    render(<SystemStatsWidget />);
    expect(screen.getByTitle("CPU: 12% | RAM: 48%")).toBeInTheDocument();
  });

  it("keeps the last figures while a full-screen program is in front", async () => {
    const metrics = vi.spyOn(dockApi, "getSystemMetrics").mockResolvedValue(reading(40, 50));
    render(<SystemStatsWidget />);
    await advance(0);
    vi.mocked(dockApi.checkFullscreenApp).mockResolvedValue(true);
    metrics.mockResolvedValue(reading(90, 90));
    await advance(3000);
    expect(screen.getByTitle("CPU: 40% | RAM: 50%")).toBeInTheDocument();
    vi.mocked(dockApi.checkFullscreenApp).mockResolvedValue(false);
    await advance(3000);
    expect(screen.getByTitle("CPU: 90% | RAM: 90%")).toBeInTheDocument();
  });
});
