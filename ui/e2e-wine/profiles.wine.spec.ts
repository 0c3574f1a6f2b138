import { expect, test } from "@playwright/test";
import { spawn, spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { userInfo } from "node:os";
import { join } from "node:path";
import { callCommand, listening } from "../e2e/dock";
import { helper, WINDOWS_BUILD, windowsPath } from "./wineDock";

// The dock of a user whose profile folder is named as Brazilian users' are, installed in that
// profile, with its data, log and temporary folders there. A program that handed such a path to
// Windows as UTF-8 bytes would reach the garbled folder ("JosÃ© MÃ¼ller", the bytes read in the
// ANSI code page): a file stands there, as a folder a standard user may not create in C:\Users
// would, so that every narrow use fails loudly.
test.describe.configure({ mode: "serial" });

const RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const TRAY_QUIT = "1005"; // "Sair do Quorin Dock" in the tray's menu
const PROFILES = ["José Müller", "山田 太郎", "Ana D'Ávila"];
// A 2x1 PNG, red and blue.
const PICTURE = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==",
  "base64",
);

function wine(...args: string[]) {
  return spawnSync(process.env.WINELOADER!, args, { timeout: 60_000 });
}

/** The data of the Run value "QuorinDock", read from an export (UTF-16, whatever the console's code page). */
function registeredStart(users: string): string | undefined {
  const file = join(users, "run-key.reg");
  rmSync(file, { force: true });
  wine("reg", "export", RUN_KEY, "C:\\users\\run-key.reg", "/y");
  if (!existsSync(file)) return undefined;
  const text = readFileSync(file).toString("utf16le");
  const line = /^"QuorinDock"="(.*)"\r?$/m.exec(text)?.[1];
  return line?.replaceAll('\\"', '"').replaceAll("\\\\", "\\");
}

const SHELL_FOLDERS = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

/**
 * Points the user's local application data and temporary folders at the profile's, or back to
 * Wine's own (none). Wine takes both from the registry, not from the environment the program is
 * started with; the values go in through an imported file, in UTF-16 as Windows writes them.
 */
function profileFolders(users: string, profile?: string) {
  const local = profile ? `${profile}\\AppData\\Local` : "%USERPROFILE%\\AppData\\Local";
  const temp = profile ? `${profile}\\AppData\\Local\\Temp` : `C:\\users\\${userInfo().username}\\Temp`;
  const quoted = (text: string) => `"${text.replaceAll("\\", "\\\\")}"`;
  const hex = [...Buffer.from(`${local}\0`, "utf16le")].map((byte) => byte.toString(16).padStart(2, "0")).join(",");
  const text = [
    "Windows Registry Editor Version 5.00",
    "",
    `[${SHELL_FOLDERS}]`,
    `"Local AppData"=hex(2):${hex}`,
    "",
    "[HKEY_CURRENT_USER\\Environment]",
    `"TEMP"=${quoted(temp)}`,
    `"TMP"=${quoted(temp)}`,
    "",
  ].join("\r\n");
  writeFileSync(join(users, "profile-folders.reg"), Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, "utf16le")]));
  expect(wine("reg", "import", "C:\\users\\profile-folders.reg").status).toBe(0);
}

/** Starts the dock installed in the profile, ends it from its tray, and answers what it printed. */
async function startAndQuit(exe: string, profile: string, work?: (origin: string, token: string) => Promise<void>) {
  const token = "e2e-profile-token";
  const child = spawn(process.env.WINELOADER!, [exe, "--headless", "--port", "0"], {
    env: {
      ...process.env,
      QUORIN_SHELL_TOKEN: token,
      USERPROFILE: profile,
      APPDATA: `${profile}\\AppData\\Roaming`,
      LOCALAPPDATA: `${profile}\\AppData\\Local`,
      TEMP: `${profile}\\AppData\\Local\\Temp`,
      TMP: `${profile}\\AppData\\Local\\Temp`,
      WINEPATH: windowsPath(join(WINDOWS_BUILD, "tests", "windows", "powershell_double", "bin")),
      QUORIN_POWERSHELL_DOUBLE_LOG: "C:\\users\\powershell-double.log",
    },
    stdio: ["ignore", "pipe", "inherit"],
  });
  let said = "";
  child.stdout!.on("data", (chunk: Buffer) => (said += chunk.toString()));
  const { origin, exited } = await listening(child, "quorin-dock.exe");
  await work?.(origin, token);
  await expect.poll(() => helper("post-command", "QuorinDockTray", TRAY_QUIT).status).toBe(0);
  expect(await exited).toBe(0);
  return said;
}

test.afterEach(() => {
  const users = join(process.env.WINEPREFIX!, "drive_c", "users");
  profileFolders(users);
  wine("reg", "delete", RUN_KEY, "/v", "QuorinDock", "/f");
});

for (const name of PROFILES) {
  test(`a profile named ${name}`, async () => {
    const users = join(process.env.WINEPREFIX!, "drive_c", "users");
    const home = join(users, name);
    const profile = `C:\\users\\${name}`;
    rmSync(home, { recursive: true, force: true });
    for (const folder of ["AppData/Roaming/quorin-dock", "AppData/Local/Temp", "AppData/Local/Programs/Quorin Dock"]) {
      mkdirSync(join(home, folder), { recursive: true });
    }
    const garbled = join(users, Buffer.from(name, "utf8").toString("latin1"));
    if (garbled !== home && !existsSync(garbled)) writeFileSync(garbled, "not a folder");
    copyFileSync(join(WINDOWS_BUILD, "quorin-dock.exe"), join(home, "AppData/Local/Programs/Quorin Dock/quorin-dock.exe"));
    const exe = join(home, "AppData/Local/Programs/Quorin Dock/quorin-dock.exe");
    const data = join(home, "AppData", "Roaming", "quorin-dock");
    writeFileSync(
      join(data, "config.json"),
      JSON.stringify({ theme: "glass", auto_hide: false, bar_position: "bottom", workspaces: [], autostart: true }),
    );
    wine("reg", "delete", RUN_KEY, "/v", "QuorinDock", "/f");
    profileFolders(users, profile);
    const own = `"${profile}\\AppData\\Local\\Programs\\Quorin Dock\\quorin-dock.exe"`;

    // First start: the start at log-on is registered with the profile's path, and the library is
    // saved in the profile's data folder.
    const said = await startAndQuit(`${profile}\\AppData\\Local\\Programs\\Quorin Dock\\quorin-dock.exe`, profile, async (origin, token) => {
      await expect.poll(() => registeredStart(users)).toBe(own);
      const dock = { origin, token, appData: data, exited: Promise.resolve(null), stop: async () => {} };
      const saved = await callCommand(dock, "save_clipboard_library", {
        data: { clips: [{ id: "clip-1", content: `Olá, ${name}`, clip_type: "text", pinned: false, timestamp: "agora" }], collections: [] },
      });
      expect(saved.status).toBe(200);

      // A picture put on the clipboard, saved as a screenshot into the profile's temporary
      // folder, and handed to text recognition: the path reaches every script intact (the
      // recognition of Wine's PowerShell double has no language, its answer for a file it found;
      // a path it cannot open ends with 2).
      writeFileSync(join(home, "AppData/Local/Temp/imagem.png"), PICTURE);
      const copied = await callCommand(dock, "copy_image_file_to_clipboard", { windowsPath: `${profile}\\AppData\\Local\\Temp\\imagem.png` });
      expect(copied.status).toBe(200);
      const shot = await callCommand(dock, "save_clipboard_image_for_wsl");
      expect(shot.status).toBe(200);
      const shotPath = (shot.body as { windows_path: string }).windows_path;
      expect(shotPath.startsWith(`${profile}\\AppData\\Local\\Temp\\`)).toBe(true);
      expect(existsSync(join(users, shotPath.slice("C:\\users\\".length).replaceAll("\\", "/")))).toBe(true);
      rmSync(join(users, "powershell-double.log"), { force: true });
      const recognised = await callCommand(dock, "extract_image_ocr", { windowsPath: shotPath });
      expect(recognised.body).toBe("Não foi possível extrair texto desta imagem.");
      expect(readFileSync(join(users, "powershell-double.log"), "utf8")).toContain("| exit 3 | Nenhum pacote de idioma OCR");
    });
    expect(said).not.toContain("no log file");
    expect(existsSync(exe)).toBe(true);
    expect(JSON.parse(readFileSync(join(data, "config.json"), "utf8")).autostart).toBe(true);
    expect(JSON.parse(readFileSync(join(data, "clipboard_library.json"), "utf8")).clips[0].content).toBe(`Olá, ${name}`);

    // Second start: the value names this dock already and is left alone.
    await startAndQuit(`${profile}\\AppData\\Local\\Programs\\Quorin Dock\\quorin-dock.exe`, profile);
    const log = readFileSync(join(home, "AppData", "Local", "com.quorin.dock", "logs", "quorin-dock.log"), "utf8");
    expect(log.match(/Quorin Dock quits with exit code 0/g)).toHaveLength(2);
    expect(log.match(/registered again/g)).toHaveLength(1);
    expect(registeredStart(users)).toBe(own);
  });
}
