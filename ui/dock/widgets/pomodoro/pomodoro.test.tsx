import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useDockStore } from "../../../bridge/dockStore";
import { advance, resetDockStore } from "../testing";
import { PomodoroWidget } from "./PomodoroWidget";
import { countdownText } from "./usePomodoro";

beforeEach(() => {
  vi.useFakeTimers();
  resetDockStore();
});
afterEach(() => vi.useRealTimers());

const shown = () => screen.getByTitle(/^Pomodoro: /).title.replace("Pomodoro: ", "");
const press = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const setMinutes = (pomodoroMinutes: number) => act(() => useDockStore.setState({ pomodoroMinutes }));

describe("countdownText", () => {
  it.each([
    [25 * 60, "25:00"],
    [61, "01:01"],
    [9, "00:09"],
    [90 * 60, "90:00"],
    [120 * 60, "120:00"],
  ])("%i seconds read %s", (seconds, text) => expect(countdownText(seconds)).toBe(text));
});

describe("PomodoroWidget", () => {
  it("counts down once a second from the start, and pausing shows the full time again", async () => {
    render(<PomodoroWidget />);
    expect(shown()).toBe("25:00");
    press("Iniciar");
    await advance(10_000);
    expect(shown()).toBe("24:50");
    expect(screen.getByText("24:50")).toBeInTheDocument();
    press("Pausar");
    expect(shown()).toBe("25:00");
    await advance(5000);
    expect(shown()).toBe("25:00");
    press("Iniciar");
    await advance(1000);
    expect(shown()).toBe("24:59");
  });

  it("reset stops the countdown at the configured duration", async () => {
    render(<PomodoroWidget />);
    press("Iniciar");
    await advance(3000);
    press("Reiniciar");
    expect(shown()).toBe("25:00");
    expect(screen.getByRole("button", { name: "Iniciar" })).toBeInTheDocument();
  });

  it("ends by itself at zero and shows the full duration again", async () => {
    useDockStore.setState({ pomodoroMinutes: 1 });
    render(<PomodoroWidget />);
    press("Iniciar");
    await advance(59_000);
    expect(shown()).toBe("00:01");
    await advance(1000);
    expect(shown()).toBe("01:00");
    expect(screen.getByRole("button", { name: "Iniciar" })).toBeInTheDocument();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("follows the setting while stopped, not while running; 0 means 25 minutes", async () => {
    render(<PomodoroWidget />);
    setMinutes(0);
    expect(shown()).toBe("25:00");
    setMinutes(90);
    expect(shown()).toBe("90:00");
    press("Iniciar");
    await advance(1000);
    setMinutes(120);
    expect(shown()).toBe("89:59");
    press("Pausar");
    expect(shown()).toBe("120:00");
  });
});
