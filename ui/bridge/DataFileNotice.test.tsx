import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { DataFileNotice } from "./DataFileNotice";
import type { DataFileName } from "./dockApi";

// The shell's events, delivered by hand.
type Handler = (event: { event: string; payload: unknown }) => void;
const handlers = new Map<string, Set<Handler>>();
vi.mock("./shellEvents", () => ({
  listenToShell: vi.fn(async (event: string, handler: Handler) => {
    if (!handlers.has(event)) handlers.set(event, new Set());
    handlers.get(event)!.add(handler);
    return () => handlers.get(event)!.delete(handler);
  }),
}));
beforeEach(() => handlers.clear());
const emit = (event: string) => act(async () => handlers.get(event)?.forEach((handler) => handler({ event, payload: null })));
const notHeld = async () => false;

/** A back end that hands each kept file out once, as the dock does. */
function backEnd(kept: Partial<Record<DataFileName, string>>) {
  return vi.fn(async (file: DataFileName) => {
    const path = kept[file] ?? null;
    delete kept[file];
    return path;
  });
}

const CONFIG_KEPT = "C:\\Users\\José Müller\\AppData\\Roaming\\quorin-dock\\config.json.corrupt-20261218-051200-123";
const LIBRARY_KEPT = "C:\\Users\\José Müller\\AppData\\Roaming\\quorin-dock\\clipboard_library.json.corrupt-20261218-051200-456";

describe("DataFileNotice", () => {
  it.each([
    [
      "config.json",
      CONFIG_KEPT,
      `Não foi possível ler as configurações salvas. O arquivo danificado foi guardado como ${CONFIG_KEPT} e as configurações padrão estão em uso.`,
    ],
    [
      "clipboard_library.json",
      LIBRARY_KEPT,
      `Não foi possível ler a biblioteca de clipboard salva. O arquivo danificado foi guardado como ${LIBRARY_KEPT} e a biblioteca padrão está em uso.`,
    ],
  ] as const)("names the kept %s until it is closed, and says it once", async (file, kept, text) => {
    const take = backEnd({ [file]: kept });
    render(<DataFileNotice file={file} openedEvents={["opened"]} take={take} checkHeld={notHeld} inShell />);
    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(take).toHaveBeenCalledWith(file);

    fireEvent.click(screen.getByRole("button", { name: "Fechar aviso" }));
    expect(screen.queryByRole("alert")).toBeNull();
    // Brought forward again: the back end has nothing more to say.
    await vi.waitFor(() => expect(handlers.get("opened")?.size).toBe(1));
    await act(async () => handlers.get("opened")!.forEach((handler) => handler({ event: "opened", payload: null })));
    expect(take).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("says a file kept aside while the window stayed open when the window is brought forward", async () => {
    const kept: Partial<Record<DataFileName, string>> = {};
    const take = backEnd(kept);
    render(<DataFileNotice file="config.json" openedEvents={["settings-opened"]} take={take} checkHeld={notHeld} inShell />);
    await vi.waitFor(() => expect(take).toHaveBeenCalledTimes(1));
    expect(screen.queryByRole("alert")).toBeNull();

    kept["config.json"] = CONFIG_KEPT;
    await vi.waitFor(() => expect(handlers.get("settings-opened")?.size).toBe(1));
    await act(async () => handlers.get("settings-opened")!.forEach((handler) => handler({ event: "settings-opened", payload: null })));
    expect(await screen.findByRole("alert")).toHaveTextContent(CONFIG_KEPT);
  });

  it.each([
    [
      "config.json",
      "settings-opened",
      "config-updated",
      "O arquivo de configurações está aberto em outro programa (um backup, um antivírus ou uma ferramenta de sincronização como o OneDrive). As configurações padrão estão em uso, sem alterar o arquivo, até que ele seja liberado.",
    ],
    [
      "clipboard_library.json",
      "clipboard-library-opened",
      "clipboard-library-updated",
      "O arquivo da biblioteca de clipboard está aberto em outro programa (um backup, um antivírus ou uma ferramenta de sincronização como o OneDrive). A biblioteca padrão está em uso, sem alterar o arquivo, até que ele seja liberado.",
    ],
  ] as const)("says while %s is held by another program, asking again on the file's event and on the window's", async (file, opened, fileEvent, text) => {
    let held = true;
    const checkHeld = vi.fn(async () => held);
    render(<DataFileNotice file={file} openedEvents={[opened]} take={backEnd({})} checkHeld={checkHeld} inShell />);
    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(checkHeld).toHaveBeenCalledWith(file);
    await vi.waitFor(() => expect(handlers.get(fileEvent)?.size).toBe(1));

    held = false;
    await emit(fileEvent);
    expect(screen.queryByRole("alert")).toBeNull();
    held = true;
    await emit(opened);
    expect(screen.getByRole("alert")).toHaveTextContent(text);
  });

  it("asks nothing outside the shell, and a failed question shows nothing", async () => {
    const outside = vi.fn(async () => CONFIG_KEPT);
    const { unmount } = render(<DataFileNotice file="config.json" openedEvents={[]} take={outside} checkHeld={notHeld} inShell={false} />);
    await act(async () => {});
    expect(outside).not.toHaveBeenCalled();
    unmount();

    const failing = vi.fn(async () => Promise.reject(new Error("dock gone")));
    render(<DataFileNotice file="config.json" openedEvents={[]} take={failing} checkHeld={failing} inShell />);
    await vi.waitFor(() => expect(failing).toHaveBeenCalled());
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
