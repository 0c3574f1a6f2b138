// The Windows executable of the dock under Wine started as a user starts it (no --headless, no
// --port), with the WebView2 runtime double beside a copy of it: the native front's windows and
// web views run for real, their pages are pages of chromium driven by the double's driver
// (runtimeDouble.ts). Inside the Wine session of scripts/wine-session.sh.
import { execFileSync, spawn } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { randomBytes } from "node:crypto";
import { userInfo } from "node:os";
import { join } from "node:path";
import { expect, type Locator, type Page } from "@playwright/test";
import { helper, windowsPath, WINDOWS_BUILD } from "../e2e-wine/wineDock";
import { RuntimeDouble } from "./runtimeDouble";

const DOUBLE_DLL = join(WINDOWS_BUILD, "tests", "windows", "webview2_runtime", "bin", "WebView2Loader.dll");
const DCOMP_DOUBLE_DLL = join(WINDOWS_BUILD, "tests", "windows", "dcomp_double", "bin", "dcomp.dll");
const POWERSHELL_DOUBLE = join(WINDOWS_BUILD, "tests", "windows", "powershell_double", "bin");

export interface NativeDock {
  double: RuntimeDouble;
  /** APPDATA of this run as Linux sees it. */
  appData: string;
  /** When the process was started (Date.now()). */
  startedAt: number;
  /** Settles with the exit code once the process has ended. */
  exited: Promise<number | null>;
  /** What the double wrote at the process's exit: "exited" and the objects left alive. */
  report(): string;
  /**
   * What the DirectComposition double wrote: "target <hwnd> topmost <0|1> root <0|1>" lines at
   * each commit, "exited" and the objects left alive at exit; empty without the double.
   */
  compositionReport(): string;
  /** What the dock wrote on its standard output. */
  output(): string;
  /** What the dock wrote to its log since this start (the log is the prefix user's, shared by runs). */
  log(): string;
  /** The addresses the stand-in default browser was asked to open. */
  browsed(): string[];
  stop(): Promise<void>;
}

/**
 * `failures`: what the double's loader refuses (QD_WEBVIEW2_DOUBLE_FAIL); `failNavigations`: how
 * many of each web view's first navigations fail; `composition`: the DirectComposition double
 * beside the dock (without it the dock meets Wine's own dcomp.dll, which makes no device).
 */
export async function startNativeDock(failures = "", failNavigations = 0, composition = true): Promise<NativeDock> {
  const { WINEPREFIX, WINELOADER, QD_WINE_SESSION } = process.env;
  if (QD_WINE_SESSION !== "1" || !WINEPREFIX || !WINELOADER) {
    throw new Error("run the native end-to-end tests inside scripts/wine-session.sh");
  }
  const name = `run-${randomBytes(4).toString("hex")}`;
  const run = join(WINDOWS_BUILD, "native-e2e", name);
  const appData = join(WINEPREFIX, "drive_c", "quorin-native", name);
  mkdirSync(run, { recursive: true });
  mkdirSync(appData, { recursive: true });
  // The double's loader beside a copy of the dock, as the real one is beside the installed dock.
  copyFileSync(join(WINDOWS_BUILD, "quorin-dock.exe"), join(run, "quorin-dock.exe"));
  copyFileSync(DOUBLE_DLL, join(run, "WebView2Loader.dll"));
  // Wine prefers its own dcomp.dll unless told to take the one beside the program.
  if (composition) copyFileSync(DCOMP_DOUBLE_DLL, join(run, "dcomp.dll"));
  const compositionFile = join(run, "dcomp-report.txt");
  // The default browser: Wine hands http(s) addresses to xdg-open, here a stand-in that notes them.
  const browsedFile = join(run, "browsed.txt");
  writeFileSync(join(run, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${browsedFile}'\n`);
  chmodSync(join(run, "xdg-open"), 0o755);

  const double = await RuntimeDouble.start();
  double.failNavigations = failNavigations;
  const logFile = join(WINEPREFIX, "drive_c", "users", userInfo().username, "AppData", "Local", "com.quorin.dock", "logs", "quorin-dock.log");
  const logStart = existsSync(logFile) ? statSync(logFile).size : 0;
  const reportFile = join(run, "double-report.txt");
  const startedAt = Date.now();
  const child = spawn(WINELOADER, [join(run, "quorin-dock.exe")], {
    env: {
      ...process.env,
      PATH: `${run}:${process.env.PATH}`,
      APPDATA: `C:\\quorin-native\\${name}`,
      WINEPATH: windowsPath(POWERSHELL_DOUBLE),
      QD_WEBVIEW2_DOUBLE_FAIL: failures,
      ...(composition ? { WINEDLLOVERRIDES: "dcomp=n,b", QD_DCOMP_DOUBLE_REPORT: windowsPath(compositionFile) } : {}),
      ...double.environment(windowsPath(reportFile)),
    },
    stdio: ["ignore", "pipe", "inherit"],
  });
  let output = "";
  child.stdout!.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const exited = new Promise<number | null>((done) => child.on("exit", (code) => done(code)));
  return {
    double,
    appData,
    startedAt,
    exited,
    output: () => output,
    log: () => {
      if (!existsSync(logFile)) return "";
      const text = readFileSync(logFile);
      return text.subarray(text.length >= logStart ? logStart : 0).toString("utf8");
    },
    report: () => (existsSync(reportFile) ? readFileSync(reportFile, "utf8") : ""),
    compositionReport: () => (existsSync(compositionFile) ? readFileSync(compositionFile, "utf8") : ""),
    browsed: () => (existsSync(browsedFile) ? readFileSync(browsedFile, "utf8").trim().split("\n").filter(Boolean) : []),
    stop: async () => {
      if (child.exitCode === null) child.kill();
      await Promise.race([exited, new Promise((done) => setTimeout(done, 5_000))]);
      await double.stop();
    },
  };
}

// Extended window styles (Windows' numbers).
export const WS_EX_TRANSPARENT = 0x20;
export const WS_EX_LAYERED = 0x80000;
export const WS_EX_NOREDIRECTIONBITMAP = 0x200000;

/** The window's extended style and its client area's origin on the screen. */
export function windowInfo(hwnd: number): { exStyle: number; x: number; y: number } {
  const info = helper("window-info", String(hwnd));
  expect(info.status).toBe(0);
  const [exStyle, x, y] = info.output.trim().split(" ");
  return { exStyle: parseInt(exStyle, 16), x: Number(x), y: Number(y) };
}

/** Where the pointer is on the X screen (Wine's virtual desktop covers it from 0, 0). */
export function pointerLocation(): { x: string; y: string } {
  const shell = execFileSync("xdotool", ["getmouselocation", "--shell"], { encoding: "utf8" });
  const values = Object.fromEntries(shell.trim().split("\n").map((line) => line.split("=")));
  return { x: values.X, y: values.Y };
}

/** The middle of the page's first button on the screen, for a window whose client area is at `origin`. */
export async function firstControlOnScreen(page: Page, origin: { x: number; y: number }) {
  return controlOnScreen(page.locator("button").first(), origin);
}

/** The middle of a control of the page on the screen, for a window whose client area is at `origin`. */
export async function controlOnScreen(locator: Locator, origin: { x: number; y: number }) {
  const control = await locator.boundingBox();
  expect(control).not.toBeNull();
  return {
    x: Math.round(origin.x + control!.x + control!.width / 2),
    y: Math.round(origin.y + control!.y + control!.height / 2),
  };
}
