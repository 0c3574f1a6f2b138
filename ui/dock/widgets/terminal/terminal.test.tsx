import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../../bridge/dockApi";
import { useDockStore } from "../../../bridge/dockStore";
import { advance, resetDockStore } from "../testing";
import { MiniTerminalWidget } from "./MiniTerminalWidget";

const setLoad = (cpu_usage: number) =>
  useDockStore.setState({ metrics: { cpu_usage, memory_percentage: 50, memory_used_mb: 1, memory_total_mb: 2 } });

const tile = () => screen.getByRole("button");
const lines = () => [...tile().querySelectorAll(".truncate")].map((line) => line.textContent);

beforeEach(() => {
  vi.useFakeTimers();
  resetDockStore();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("MiniTerminalWidget", () => {
  it("is idle at the placeholder load and at 30, with a blinking cursor", async () => {
    render(<MiniTerminalWidget />);
    expect(tile()).toHaveAttribute("title", "Mini Terminal | CPU: 12% (Ocioso). Clique para abrir o terminal.");
    setLoad(30);
    await advance(0);
    expect(tile()).toHaveTextContent("IDLE");
    expect(tile()).toHaveClass("border-emerald-500/20");
    expect(tile().querySelector("[data-cursor]")).not.toBeNull();
    await advance(530);
    expect(tile().querySelector("[data-cursor]")).toBeNull();
    await advance(530);
    expect(tile().querySelector("[data-cursor]")).not.toBeNull();
  });

  it.each([
    [31, 307],
    [100, 100],
    [250, 100],
  ])("at %s %% it is busy and scrolls every %s ms", async (load, period) => {
    setLoad(load);
    render(<MiniTerminalWidget />);
    expect(tile()).toHaveTextContent(`BUSY`);
    expect(tile().title).toBe(`Mini Terminal | CPU: ${load}% (Processando...). Clique para abrir o terminal.`);
    // Until the first tick it shows the lines it had.
    expect(lines()).toEqual(["> sys:ok", "> ready"]);
    await advance(period - 1);
    expect(lines()).toEqual(["> sys:ok", "> ready"]);
    await advance(1);
    const [first, second] = lines();
    expect(first).toBe("> ready");
    expect(second).toMatch(/^> (0x[0-9A-F]{1,4}|run:\d+%|comp:ok|io:\d{1,2}m|thrd:\d{1,2}|eval\(\)|sys:busy|alloc)$/);
    await advance(period);
    expect(lines()[0]).toBe(second);
  });

  it("after an idle spell a busy terminal starts from the idle lines", async () => {
    render(<MiniTerminalWidget />);
    await advance(0);
    setLoad(55);
    await advance(0);
    expect(lines()).toEqual(["> idle", "> 0.00%"]);
    expect(tile()).toHaveClass("border-emerald-400/50");
  });

  it("starts Windows Terminal when clicked", async () => {
    const launch = vi.spyOn(dockApi, "launchApp").mockResolvedValue("ok");
    render(<MiniTerminalWidget />);
    fireEvent.click(tile());
    expect(launch).toHaveBeenCalledWith("wt.exe");
  });
});
