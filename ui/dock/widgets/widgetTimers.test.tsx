import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ComponentType } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../bridge/dockApi";
import { demoMediaTrack } from "../../bridge/fixedRecords";
import {
  AiQuotaWidget,
  ClockWidget,
  GitHubContributionsWidget,
  MediaPlayerWidget,
  MiniTerminalWidget,
  PomodoroWidget,
  SystemStatsWidget,
} from ".";
import { advance, resetDockStore } from "./testing";

beforeEach(() => {
  vi.useFakeTimers();
  resetDockStore();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(dockApi, "checkFullscreenApp").mockResolvedValue(false);
  vi.spyOn(dockApi, "getMediaTrack").mockResolvedValue(demoMediaTrack());
  vi.spyOn(dockApi, "getAIQuotas").mockResolvedValue([]);
  vi.spyOn(dockApi, "getGitHubContributions").mockResolvedValue({ total_contributions: 7, weeks: [], username: "octo" });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("polling", () => {
  it.each([
    ["SystemStatsWidget", SystemStatsWidget, "checkFullscreenApp", 3000],
    ["MediaPlayerWidget", MediaPlayerWidget, "getMediaTrack", 5000],
    ["AiQuotaWidget", AiQuotaWidget, "getAIQuotas", 30_000],
    ["GitHubContributionsWidget", GitHubContributionsWidget, "getGitHubContributions", 1_800_000],
  ] as const)("%s asks at once, then every period from its drawing, and stops when removed", async (_, Widget, method, period) => {
    const asked = vi.mocked(dockApi[method]);
    const view = render(<Widget />);
    await advance(0);
    expect(asked).toHaveBeenCalledTimes(1);
    await advance(period - 1);
    expect(asked).toHaveBeenCalledTimes(1);
    await advance(1);
    expect(asked).toHaveBeenCalledTimes(2);
    await advance(period * 2);
    expect(asked).toHaveBeenCalledTimes(4);

    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
    await advance(period * 3);
    expect(asked).toHaveBeenCalledTimes(4);
  });

  it("the clock shows the time anew every second", async () => {
    vi.setSystemTime(new Date(2024, 5, 3, 9, 59, 58));
    render(<ClockWidget />);
    expect(screen.getByText("09:59")).toBeInTheDocument();
    await advance(1000);
    expect(screen.getByText("09:59")).toBeInTheDocument();
    await advance(1000);
    expect(screen.getByText("10:00")).toBeInTheDocument();
  });
});

const TIMED_WIDGETS: [string, ComponentType][] = [
  ["ClockWidget", ClockWidget],
  ["SystemStatsWidget", SystemStatsWidget],
  ["MediaPlayerWidget", MediaPlayerWidget],
  ["PomodoroWidget", PomodoroWidget],
  ["GitHubContributionsWidget", GitHubContributionsWidget],
  ["MiniTerminalWidget", MiniTerminalWidget],
  ["AiQuotaWidget", AiQuotaWidget],
];

describe("clean-up", () => {
  it.each(TIMED_WIDGETS)("%s leaves no timer behind, with every popover and countdown running", async (_, Widget) => {
    resetDockStore({ metrics: { cpu_usage: 90, memory_used_mb: 1, memory_total_mb: 2, memory_percentage: 50 } });
    const view = render(<Widget />);
    await advance(0);
    // Open whatever the widget opens and start whatever it runs.
    for (const button of screen.queryAllByRole("button")) {
      if (!/Anterior|Próxima|Reiniciar/.test(button.title + button.getAttribute("aria-label"))) fireEvent.click(button);
    }
    await advance(10_000);
    act(() => view.unmount());
    expect(vi.getTimerCount()).toBe(0);
  });
});
