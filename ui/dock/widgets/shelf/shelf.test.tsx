import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../../bridge/dockApi";
import { resetDockStore } from "../testing";
import { DropZoneWidget } from "./DropZoneWidget";
import { sizeText } from "./shelfFiles";

const file = (name: string, size: number, type = "") => new File([new Uint8Array(size)], name, { type });
const drop = (target: Element, files: File[]) => fireEvent.drop(target, { dataTransfer: { files, types: ["Files"] } });
const tile = () => screen.getAllByRole("button")[0];

beforeEach(() => resetDockStore());
afterEach(() => vi.restoreAllMocks());

describe("sizeText", () => {
  it.each([
    [0, "0 B"],
    [512, "512 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [2048, "2.0 KB"],
    [1_048_575, "1024.0 KB"],
    [5_242_880, "5.0 MB"],
  ])("%i bytes read %s", (size, text) => expect(sizeText(size)).toBe(text));
});

describe("DropZoneWidget", () => {
  it("starts empty", () => {
    render(<DropZoneWidget />);
    expect(tile()).toHaveAttribute("title", "Solte arquivos aqui para guardar temporariamente");
    expect(tile()).toHaveTextContent("Soltar");
  });

  it("highlights a drag over it and keeps each dropped file in the drop's order", () => {
    render(<DropZoneWidget />);
    fireEvent.dragOver(tile());
    expect(tile()).toHaveClass("bg-blue-500/30", "scale-105");
    fireEvent.dragLeave(tile());
    expect(tile()).not.toHaveClass("bg-blue-500/30");

    drop(tile(), [file("notas.txt", 512, "text/plain"), file("foto.png", 2048)]);
    expect(tile()).not.toHaveClass("bg-blue-500/30");
    expect(tile()).toHaveTextContent("Pronto2");
    expect(tile().title).toBe("2 arquivo(s) na prateleira. Clique para ver.");

    fireEvent.click(tile());
    const rows = screen.getAllByRole("listitem").map((row) => row.textContent);
    expect(rows).toEqual(["notas.txt512 B", "foto.png2.0 KB"]);
    expect(screen.getByText("2 item(ns)")).toBeInTheDocument();
    expect(tile()).toHaveClass("bg-amber-500/20");
  });

  it("ignores a drop without files", () => {
    render(<DropZoneWidget />);
    fireEvent.dragOver(tile());
    drop(tile(), []);
    expect(tile()).toHaveTextContent("Soltar");
    expect(tile()).not.toHaveClass("bg-blue-500/30");
  });

  it("empties the shelf and opens Explorer from its popover, which stays open", () => {
    const launch = vi.spyOn(dockApi, "launchApp").mockResolvedValue("ok");
    render(<DropZoneWidget />);
    drop(tile(), [file("a.bin", 5_242_880)]);
    fireEvent.click(tile());
    expect(screen.getByText("5.0 MB")).toBeInTheDocument();

    fireEvent.click(screen.getByTitle("Abrir pasta no Windows Explorer"));
    expect(launch).toHaveBeenCalledWith("explorer.exe");
    fireEvent.click(screen.getByTitle("Esvaziar prateleira"));
    expect(screen.getByText("Nenhum arquivo guardado no momento.")).toBeInTheDocument();
    expect(screen.queryByTitle("Esvaziar prateleira")).toBeNull();
    expect(within(tile()).getByText("Soltar")).toBeInTheDocument();
  });
});
