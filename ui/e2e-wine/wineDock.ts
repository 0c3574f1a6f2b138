// The Windows executable of the dock under Wine, for the end-to-end run: inside the Wine session
// of scripts/wine-session.sh (prefix, Xvfb display with Wine's virtual desktop, warm
// wineserver), with an APPDATA of its own inside the prefix, the PowerShell double of the test
// tree first on Wine's search path, and the helper program of the Wine tests for what the test
// does on the Windows side (clipboard, windows, text of Notepad).
import { execFileSync, spawn, spawnSync, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { userInfo } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { listening, type RunningDock } from "../e2e/dock";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const WINDOWS_BUILD = process.env.QUORIN_BUILD_DIR ?? join(root, "build", "windows");
const HELPER = join(WINDOWS_BUILD, "tests", "windows", "helper", "qd_wine_helper.exe");
const DOUBLE_FOLDER = join(WINDOWS_BUILD, "tests", "windows", "powershell_double", "bin");

function session() {
  const { QD_WINE_SESSION, WINEPREFIX, WINELOADER } = process.env;
  if (QD_WINE_SESSION !== "1" || !WINEPREFIX || !WINELOADER) {
    throw new Error("run the Wine end-to-end tests inside scripts/wine-session.sh");
  }
  return { prefix: WINEPREFIX, loader: WINELOADER };
}

/** A Linux path as Windows programs under Wine name it: the Linux file system is drive Z:. */
export function windowsPath(linuxPath: string): string {
  return `Z:${linuxPath.replaceAll("/", "\\")}`;
}

/** Runs one action of the helper program and answers its exit code and output. */
export function helper(...args: string[]): { status: number | null; output: string } {
  const run = spawnSync(session().loader, [HELPER, ...args], { encoding: "utf8", timeout: 30_000 });
  return { status: run.status, output: run.stdout };
}

/** Starts a Windows program and leaves it running; the caller ends it. */
export function startProgram(program: string, ...args: string[]): ChildProcess {
  return spawn(session().loader, [program, ...args], { stdio: ["ignore", "pipe", "inherit"] });
}

export function startHelper(...args: string[]): ChildProcess {
  return startProgram(HELPER, ...args);
}

/** The first line a started program writes. */
export function firstLine(child: ChildProcess): Promise<string> {
  return new Promise((done, fail) => {
    let seen = "";
    child.stdout!.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      if (seen.includes("\n")) done(seen.split("\n")[0]);
    });
    child.on("exit", (code) => fail(new Error(`the program ended with ${code} before a line`)));
  });
}

// RegisterHotKey numbers: Ctrl+Alt+V without repeat, the dock's quick-paste shortcut.
const CTRL_ALT_NOREPEAT = 0x4003;
const VK_V = 0x56;

/**
 * Notepad in front, as the application the user types into, and the quick-paste shortcut held by
 * another program; answers what ends both. Under Wine 8 a WM_HOTKEY for a thread that registered a
 * shortcut without a window crashes wineserver when another thread of the process has registered
 * a window class, which the dock's shortcut thread and window thread are (tests/windows/platform:
 * HotKeys). A program that holds the combination first makes the dock's registration fail, and
 * the dock then takes the shortcut from its keyboard hook, as it does on Windows when another
 * program has it.
 */
export async function notepadInFront(): Promise<() => void> {
  const notepad = startProgram("notepad");
  const held: ChildProcess[] = [];
  const leave = () => [...held, notepad].forEach((child) => child.kill());
  try {
    if (helper("wait-window", "Notepad").status !== 0) throw new Error("Notepad showed no window");
    held.push(startHelper("hold-hotkey", String(CTRL_ALT_NOREPEAT), String(VK_V)));
    const line = await firstLine(held[0]);
    if (line !== "held") throw new Error(`the shortcut was not held: ${line}`);
    return leave;
  } catch (error) {
    leave();
    throw error;
  }
}

/** Keys of the X display, as a user types them: to the window Wine shows in front. */
export function xdotool(...args: string[]) {
  // Wine's virtual desktop is one X window; it hands the keys to its window in front.
  const desktop = execFileSync("xdotool", ["search", "--name", "Wine desktop"], { encoding: "utf8" })
    .trim()
    .split("\n")[0];
  execFileSync("xdotool", ["windowfocus", "--sync", desktop]);
  execFileSync("xdotool", args);
}

/** The dock under Wine; its APPDATA folder is the one Linux sees inside the prefix. */
export interface WineDock extends RunningDock {
  /** Scripts the PowerShell double ran for this dock, one line each. */
  doubleLog(): string;
  /** What the dock wrote to its standard error so far (it also reaches the test's own). */
  said(): string;
  /** What the log file of the session's user gained since the dock started. */
  log(): string;
}

/** `run`: the APPDATA folder of an earlier dock, to start again on its data. */
export async function startWineDock(run = `run-${randomBytes(4).toString("hex")}`): Promise<WineDock> {
  const { prefix, loader } = session();
  const token = randomBytes(16).toString("hex");
  const appData = join(prefix, "drive_c", "quorin-e2e", run);
  mkdirSync(appData, { recursive: true });
  const windowsAppData = `C:\\quorin-e2e\\${run}`;
  const logFile = join(prefix, "drive_c", "users", userInfo().username, "AppData", "Local", "com.quorin.dock", "logs", "quorin-dock.log");
  const logStart = existsSync(logFile) ? statSync(logFile).size : 0;
  const child = spawn(loader, [join(WINDOWS_BUILD, "quorin-dock.exe"), "--headless", "--port", "0"], {
    env: {
      ...process.env,
      QUORIN_SHELL_TOKEN: token,
      APPDATA: windowsAppData,
      WINEPATH: windowsPath(DOUBLE_FOLDER),
      QUORIN_POWERSHELL_DOUBLE_LOG: `${windowsAppData}\\powershell-double.log`,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let said = "";
  child.stderr!.on("data", (chunk: Buffer) => {
    said += chunk.toString();
    process.stderr.write(chunk);
  });
  const { origin, exited, end } = await listening(child, "quorin-dock.exe");
  return {
    origin,
    token,
    appData,
    exited,
    doubleLog: () => {
      try {
        return readFileSync(join(appData, "powershell-double.log"), "utf8");
      } catch {
        return "";
      }
    },
    said: () => said,
    log: () => {
      if (!existsSync(logFile)) return "";
      const text = readFileSync(logFile);
      return text.subarray(text.length >= logStart ? logStart : 0).toString("utf8");
    },
    stop: end,
  };
}
