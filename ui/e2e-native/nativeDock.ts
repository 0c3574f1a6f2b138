// The Windows executable of the dock under Wine started as a user starts it (no --headless, no
// --port), with the WebView2 runtime double beside a copy of it: the native front's windows and
// web views run for real, their pages are pages of chromium driven by the double's driver
// (runtimeDouble.ts). Inside the Wine session of scripts/wine-session.sh.
import { spawn } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { randomBytes } from "node:crypto";
import { join } from "node:path";
import { windowsPath, WINDOWS_BUILD } from "../e2e-wine/wineDock";
import { RuntimeDouble } from "./runtimeDouble";

const DOUBLE_DLL = join(WINDOWS_BUILD, "tests", "windows", "webview2_runtime", "bin", "WebView2Loader.dll");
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
  /** What the dock wrote on its standard output. */
  output(): string;
  /** The addresses the stand-in default browser was asked to open. */
  browsed(): string[];
  stop(): Promise<void>;
}

/**
 * `failures`: what the double's loader refuses (QD_WEBVIEW2_DOUBLE_FAIL); `failNavigations`: how
 * many of each web view's first navigations fail.
 */
export async function startNativeDock(failures = "", failNavigations = 0): Promise<NativeDock> {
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
  // The default browser: Wine hands http(s) addresses to xdg-open, here a stand-in that notes them.
  const browsedFile = join(run, "browsed.txt");
  writeFileSync(join(run, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${browsedFile}'\n`);
  chmodSync(join(run, "xdg-open"), 0o755);

  const double = await RuntimeDouble.start();
  double.failNavigations = failNavigations;
  const reportFile = join(run, "double-report.txt");
  const startedAt = Date.now();
  const child = spawn(WINELOADER, [join(run, "quorin-dock.exe")], {
    env: {
      ...process.env,
      PATH: `${run}:${process.env.PATH}`,
      APPDATA: `C:\\quorin-native\\${name}`,
      WINEPATH: windowsPath(POWERSHELL_DOUBLE),
      QD_WEBVIEW2_DOUBLE_FAIL: failures,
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
    report: () => (existsSync(reportFile) ? readFileSync(reportFile, "utf8") : ""),
    browsed: () => (existsSync(browsedFile) ? readFileSync(browsedFile, "utf8").trim().split("\n").filter(Boolean) : []),
    stop: async () => {
      if (child.exitCode === null) child.kill();
      await Promise.race([exited, new Promise((done) => setTimeout(done, 5_000))]);
      await double.stop();
    },
  };
}
