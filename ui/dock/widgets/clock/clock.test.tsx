import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetDockStore } from "../testing";
import { ClockWidget } from "./ClockWidget";
import { timeText, weekdayText } from "./clockTexts";
import { monthGrid, shiftMonth } from "./monthGrid";

describe("monthGrid", () => {
  it.each([
    // year, month (from 0), empty cells before the 1st, days
    [2024, 1, 4, 29], // leap February, starts on a Thursday
    [2023, 1, 3, 28],
    [2000, 1, 2, 29], // divisible by 400: leap
    [2100, 1, 1, 28], // divisible by 100 only: not leap
    [2024, 5, 6, 30], // starts on a Saturday
    [2024, 8, 0, 30], // starts on a Sunday
    [2024, 11, 0, 31],
  ])("%i-%i: %i blanks, %i days", (year, month, leadingBlanks, dayCount) => {
    expect(monthGrid(year, month)).toEqual({ leadingBlanks, dayCount });
  });

  it("moves to the first day of a neighbouring month across years", () => {
    expect(shiftMonth(new Date(2024, 0, 31), -1)).toEqual(new Date(2023, 11, 1));
    expect(shiftMonth(new Date(2023, 11, 31), 1)).toEqual(new Date(2024, 0, 1));
  });

  it("names the weekdays in Brazilian Portuguese capitals, without the abbreviation point", () => {
    const week = Array.from({ length: 7 }, (_, day) => weekdayText(new Date(2024, 8, 1 + day)));
    expect(week).toEqual(["DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"]);
  });

  it.each([
    [0, 5, "00:05"], // midnight on the 24-hour clock, not 24 or 12
    [9, 0, "09:00"],
    [12, 30, "12:30"],
    [23, 59, "23:59"],
  ])("writes %i h %i min as %s", (hours, minutes, text) => {
    expect(timeText(new Date(2024, 1, 29, hours, minutes, 59))).toBe(text);
  });
});

describe("ClockWidget", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date", "setInterval", "clearInterval"] });
    vi.setSystemTime(new Date(2024, 1, 29, 14, 5, 30));
    resetDockStore();
  });
  afterEach(() => vi.useRealTimers());

  const tile = () => screen.getByTitle("Clique para abrir o calendário");
  const cells = () => screen.getByRole("grid").children;

  it("shows weekday, time and day, and toggles the calendar with a blue tint", () => {
    render(<ClockWidget />);
    expect(tile()).toHaveTextContent("QUI14:05Dia 29");
    fireEvent.click(tile());
    expect(tile()).toHaveClass("bg-blue-500/20", "border-blue-400/50");
    expect(screen.getByText("Fevereiro 2024")).toBeInTheDocument();
    expect(screen.getByText("Horário de Brasília").nextSibling).toHaveTextContent("14:05");
    fireEvent.click(tile());
    expect(screen.queryByText("Fevereiro 2024")).toBeNull();
    expect(tile()).not.toHaveClass("bg-blue-500/20");
  });

  it("lays out the month and marks today only in the current month of the current year", () => {
    render(<ClockWidget />);
    fireEvent.click(tile());
    expect([...cells()].filter((cell) => cell.hasAttribute("data-blank"))).toHaveLength(4);
    expect(cells()).toHaveLength(4 + 29);
    expect(screen.getByText("29")).toHaveAttribute("aria-current", "date");

    fireEvent.click(screen.getByRole("button", { name: "Próximo mês" }));
    expect(screen.getByText("Março 2024")).toBeInTheDocument();
    expect(document.querySelector("[aria-current]")).toBeNull();

    for (let step = 0; step < 13; step++) fireEvent.click(screen.getByRole("button", { name: "Mês anterior" }));
    expect(screen.getByText("Fevereiro 2023")).toBeInTheDocument(); // same month, another year
    expect(document.querySelector("[aria-current]")).toBeNull();
  });

  it("opens anew at the current month", () => {
    render(<ClockWidget />);
    fireEvent.click(tile());
    fireEvent.click(screen.getByRole("button", { name: "Mês anterior" }));
    fireEvent.click(tile());
    fireEvent.click(tile());
    expect(screen.getByText("Fevereiro 2024")).toBeInTheDocument();
  });
});
