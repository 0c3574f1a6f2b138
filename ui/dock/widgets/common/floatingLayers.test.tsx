import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../../bridge/dockApi";
import { InsideLayer, useFloatingLayer } from "../../../bridge/floatingLayer";
import { ClipboardWidget } from "../../../clipboard/ClipboardWidget";
import { ClockWidget } from "../clock/ClockWidget";
import { AiQuotaWidget } from "../quotas/AiQuotaWidget";
import { DropZoneWidget } from "../shelf/DropZoneWidget";
import { resetDockStore } from "../testing";
import { WeatherWidget } from "../weather/WeatherWidget";

// The widgets' popovers share the window: one open at a time, closed by Escape or a press elsewhere.

beforeEach(() => {
  resetDockStore();
  vi.spyOn(dockApi, "loadClipboardLibrary").mockResolvedValue({ clips: [], collections: [] });
  vi.spyOn(dockApi, "readSystemClipboardText").mockResolvedValue(null);
});
afterEach(() => vi.restoreAllMocks());

const POPOVERS: [string, RegExp, string][] = [
  ["calendar", /^Clique para abrir o calendário/, "Horário de Brasília"],
  ["forecast", /^Clima em /, "Previsão 5 Dias"],
  ["shelf", /^Solte arquivos aqui/, "Prateleira de Arquivos"],
  ["quotas", /^Cotas de IA: /, "Cotas de IA & Modelos"],
  ["clipboard", /^Clipboard Inteligente, OCR/, "OCR & ;Atalhos Ativos"],
];

async function showWidgets() {
  render(
    <div>
      <ClockWidget />
      <WeatherWidget />
      <DropZoneWidget />
      <AiQuotaWidget />
      <ClipboardWidget />
    </div>,
  );
  await act(async () => {});
}
const openTexts = () => POPOVERS.filter(([, , text]) => screen.queryByText(text)).map(([name]) => name);
const tile = (title: RegExp) => screen.getAllByTitle(title)[0];

describe("widget popovers", () => {
  it("opening one closes the one open before", async () => {
    await showWidgets();
    for (const [name, title] of POPOVERS) {
      fireEvent.mouseDown(tile(title));
      fireEvent.click(tile(title));
      expect(openTexts()).toEqual([name]);
    }
  });

  it.each<[string, () => void]>([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["a press elsewhere", () => fireEvent.mouseDown(document.body)],
    ["a second click on its tile", () => fireEvent.click(tile(POPOVERS[0][1]))],
  ])("close on %s, and stay open on a press inside", async (_, close) => {
    await showWidgets();
    fireEvent.click(tile(POPOVERS[0][1]));
    fireEvent.mouseDown(screen.getByText("Horário de Brasília"));
    expect(openTexts()).toEqual(["calendar"]);
    close();
    expect(openTexts()).toEqual([]);
  });
});

function Layer({ name, children }: { name: string; children?: React.ReactNode }) {
  const [open, setOpen, marks] = useFloatingLayer();
  return (
    <div {...marks}>
      <button type="button" onClick={() => setOpen(!open)}>
        {name}
      </button>
      {open && <InsideLayer marks={marks}>{<p>{`${name} aberto`}</p>}{children}</InsideLayer>}
    </div>
  );
}

describe("a layer opened from inside another", () => {
  it("keeps the one it lies in open, and Escape closes only the top one", () => {
    render(
      <>
        <Layer name="mais">
          <Layer name="relógio" />
        </Layer>
        <Layer name="clima" />
      </>,
    );
    const shown = () => screen.queryAllByText(/ aberto$/).map((line) => line.textContent);
    fireEvent.click(screen.getByText("mais"));
    fireEvent.click(screen.getByText("relógio"));
    expect(shown()).toEqual(["mais aberto", "relógio aberto"]);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(shown()).toEqual(["mais aberto"]);
    fireEvent.click(screen.getByText("relógio"));
    fireEvent.mouseDown(screen.getByText("mais aberto"));
    expect(shown()).toEqual(["mais aberto"]);
    fireEvent.click(screen.getByText("relógio"));
    fireEvent.click(screen.getByText("clima"));
    expect(shown()).toEqual(["clima aberto"]);
  });
});
