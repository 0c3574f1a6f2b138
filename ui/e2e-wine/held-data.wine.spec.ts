import { expect, test } from "@playwright/test";
import { spawnSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { randomBytes } from "node:crypto";
import { callCommand } from "../e2e/dock";
import { firstLine, notepadInFront, startHelper, startWineDock, windowsPath, type WineDock } from "./wineDock";

// quorin-dock.exe under Wine starting while other programs hold its data files open, as backup,
// antivirus and sync tools do: config.json held sharing nothing, the library held without
// sharing reading. Neither is taken for damaged: the dock runs on the defaults without touching
// them, and takes the user's own files back once they are let go.
test.describe.configure({ mode: "serial" });

const RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const run = `held-${randomBytes(4).toString("hex")}`;
let dataFolder = "";
let dock: WineDock;
let leaveNotepad: (() => void) | undefined;
const holders: ReturnType<typeof startHelper>[] = [];

const usersConfig = JSON.stringify({
  theme: "neon",
  auto_hide: false,
  bar_position: "bottom",
  autostart: true,
  workspaces: [{ id: "casa", name: "Casa da Usuária", color: "#10b981", pinned_apps: [], widgets: [] }],
});
const usersLibrary = JSON.stringify({
  clips: [{ id: "clip-1", content: "Olá da Usuária", clip_type: "text", pinned: true, timestamp: "09:05" }],
  collections: [],
});

function wine(...args: string[]) {
  return spawnSync(process.env.WINELOADER!, args, { encoding: "utf8", timeout: 60_000 });
}

/** The answer's status and its JSON text, as a page would receive it. */
async function body(command: string, args: object = {}) {
  const answer = await callCommand(dock, command, args);
  return { status: answer.status, text: JSON.stringify(answer.body) };
}

test.beforeAll(async () => {
  dataFolder = join(process.env.WINEPREFIX ?? "", "drive_c", "quorin-e2e", run, "quorin-dock");
  mkdirSync(dataFolder, { recursive: true });
  writeFileSync(join(dataFolder, "config.json"), usersConfig);
  writeFileSync(join(dataFolder, "clipboard_library.json"), usersLibrary);
  // The dock starts at log-on: a start on the defaults must still show the switch on.
  wine("reg", "add", RUN_KEY, "/v", "QuorinDock", "/t", "REG_SZ", "/d", '"C:\\Programas\\quorin-dock.exe"', "/f");
  for (const [file, share] of [
    ["config.json", "none"],
    ["clipboard_library.json", "no-read"],
  ]) {
    const holder = startHelper("hold-file", windowsPath(join(dataFolder, file)), share);
    holders.push(holder);
    expect(await firstLine(holder)).toBe("held");
  }
  leaveNotepad = await notepadInFront();
  dock = await startWineDock(run);
});

test.afterAll(async () => {
  for (const holder of holders) holder.kill();
  await dock?.stop();
  leaveNotepad?.();
  wine("reg", "delete", RUN_KEY, "/v", "QuorinDock", "/f");
});

test("held files run the dock on the defaults without being set aside or written over", async () => {
  for (const file of ["config.json", "clipboard_library.json"]) {
    expect(await body("check_data_file_held", { file }), file).toEqual({ status: 200, text: "true" });
  }
  const config = JSON.parse((await body("load_config")).text);
  expect(config.theme).toBe("glass");
  expect(config.autostart).toBe(true);
  expect((await body("load_clipboard_library")).text).not.toContain("Usuária");

  const saved = await body("save_config", { config: { theme: "glass", auto_hide: false, bar_position: "top", workspaces: [] } });
  expect(saved.status).toBe(400);
  expect(saved.text).toContain("o arquivo está aberto em outro programa");
  expect(readdirSync(dataFolder).filter((name) => name.includes(".corrupt-"))).toEqual([]);
  expect(readFileSync(join(dataFolder, "config.json"), "utf8")).toBe(usersConfig);
  expect(readFileSync(join(dataFolder, "clipboard_library.json"), "utf8")).toBe(usersLibrary);
});

test("once let go, the user's own files are back", async () => {
  for (const holder of holders.splice(0)) holder.kill();
  await expect.poll(async () => (await body("load_config")).text, { timeout: 15_000 }).toContain("Casa da Usuária");
  await expect.poll(async () => (await body("load_clipboard_library")).text, { timeout: 15_000 }).toContain("Olá da Usuária");
  for (const file of ["config.json", "clipboard_library.json"]) {
    expect(await body("check_data_file_held", { file }), file).toEqual({ status: 200, text: "false" });
  }
  const saved = await body("save_config", { config: JSON.parse(usersConfig) });
  expect(saved).toEqual({ status: 200, text: "null" });
});
