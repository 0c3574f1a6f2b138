import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { useDockStore } from "../../../bridge/dockStore";
import { resetDockStore } from "../testing";
import { WeatherWidget } from "./WeatherWidget";

beforeEach(() => resetDockStore());

describe("WeatherWidget", () => {
  it("shows São Paulo when no city is set, and follows the city saved later, a blank one too", () => {
    useDockStore.setState({ weatherCity: "" });
    render(<WeatherWidget />);
    const tile = screen.getByRole("button");
    expect(tile.title).toBe("Clima em São Paulo: 24°C, Umidade: 65%. Clique para previsão completa.");
    act(() => useDockStore.getState().setWeatherCity("Recife"));
    expect(tile).toHaveTextContent("Recife");
    act(() => useDockStore.getState().setWeatherCity(""));
    expect(tile).toHaveTextContent("São Paulo");
  });

  it("opens the fixed five-day forecast", () => {
    useDockStore.setState({ weatherCity: "Curitiba" });
    render(<WeatherWidget />);
    fireEvent.click(screen.getByRole("button"));
    expect(screen.getByRole("button")).toHaveClass("bg-amber-500/20");
    const rows = screen.getAllByRole("listitem").map((row) => row.textContent);
    expect(rows).toEqual(["Hoje26° 18°", "Amanhã24° 17°", "Sex22° 16°", "Sáb25° 18°", "Dom27° 19°"]);
    expect(screen.getAllByText("Curitiba")).toHaveLength(2);
  });
});
