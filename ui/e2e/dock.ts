// Starts a built executable of the dock on a free loopback port and stops it after the test.
import { expect, test, type Locator, type Page } from "@playwright/test";
import { spawn, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const build = process.env.QUORIN_BUILD_DIR ?? join(root, "build", "ci");

/** The dock itself, and the shell with its test-only commands (echo, fail, emit). */
export const DOCK = join(build, "quorin-dock");
export const E2E_HOST = join(build, "quorin-dock-e2e-host");

/** The product settings the default build carries (update folder, contribution service, ...). */
export const PRODUCT = JSON.parse(readFileSync(join(root, "settings", "product.json"), "utf8")) as Record<
  string,
  string
>;

export interface RunningDock {
  origin: string;
  token: string;
  /** APPDATA of this run: the dock keeps its data files in its "quorin-dock" folder. Its "tmp"
   * folder is the run's temporary folder (pending updates and installers). */
  appData: string;
  /** Settles with the exit code once the process has ended. */
  exited: Promise<number | null>;
  stop(): Promise<void>;
}

export async function startDock(
  executable: string,
  args: string[] = [],
  env: Record<string, string> = {},
): Promise<RunningDock> {
  const token = randomBytes(16).toString("hex");
  const appData = mkdtempSync(join(tmpdir(), "quorin-e2e-"));
  mkdirSync(join(appData, "tmp"));
  const child: ChildProcess = spawn(executable, ["--headless", "--port", "0", ...args], {
    env: {
      ...process.env,
      QUORIN_SHELL_TOKEN: token,
      XDG_STATE_HOME: join(build, "e2e-state"),
      APPDATA: appData,
      TMPDIR: join(appData, "tmp"),
      ...env,
    },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const { origin, exited, end } = await listening(child, executable);
  return {
    origin,
    token,
    appData,
    exited,
    stop: async () => {
      await end();
      rmSync(appData, { recursive: true, force: true });
    },
  };
}

/**
 * Follows a dock started with --headless (Linux or Wine) until it prints the address it listens
 * on; fails when it ends first. `end` stops it and waits for its exit.
 */
export async function listening(child: ChildProcess, name: string) {
  const exited = new Promise<number | null>((done) => child.on("exit", (code) => done(code)));
  const origin = await new Promise<string>((done, fail) => {
    let seen = "";
    child.stdout!.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (match) done(match[1]);
    });
    child.on("exit", (code) => fail(new Error(`${name} exited with ${code}`)));
  });
  child.stdout!.resume();
  const end = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
    await exited;
  };
  return { origin, exited, end };
}

/** Posts JSON arguments to a route of the dock with the run's secret; the answer's body is JSON. */
async function post(dock: RunningDock, route: string, args: object, token: string) {
  const response = await fetch(`${dock.origin}${route}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: JSON.stringify(args),
  });
  const text = await response.text();
  return { status: response.status, body: text ? (JSON.parse(text) as unknown) : undefined };
}

/** Runs an action of the simulated desktop's control routes (the dock runs with --sim-control). */
export function simAction(dock: RunningDock, action: string, args: object = {}, token = dock.token) {
  return post(dock, `/sim/${action}`, args, token);
}

/** Calls a command of the back end from outside any page; the body is its value or its error. */
export function callCommand(dock: RunningDock, command: string, args: object = {}) {
  return post(dock, `/ipc/${command}`, args, dock.token);
}

/** Path of a built asset of the interface, such as the shell's "core" module. */
export function assetPath(prefix: string): string {
  const dist = process.env.QUORIN_UI_DIST ?? join(build, "src", "manifest", "ui-dist");
  const file = readdirSync(join(dist, "assets")).find((name) => name.startsWith(`${prefix}-`));
  if (!file) throw new Error(`no ${prefix} module in ${dist}`);
  return `/assets/${file}`;
}

/** Calls a command from the page, as the interface does; settles with its value or its error. */
export function invoke(tab: Page, command: string, args: Record<string, unknown> = {}) {
  return tab.evaluate(
    async ({ module, command, args }) => {
      const { invoke } = await import(module);
      return invoke(command, args).then(
        (value: unknown) => ({ value }),
        (error: unknown) => ({ error }),
      );
    },
    { module: assetPath("core"), command, args },
  );
}

/** Collects the payloads of an event in the page, in window.__seen[name]. */
export async function collect(page: Page, name: string) {
  await page.evaluate(
    async ({ module, name }) => {
      const { listen } = await import(module);
      const store = ((window as unknown as { __seen?: Record<string, unknown[]> }).__seen ??= {});
      store[name] = [];
      await listen(name, (e: { payload: unknown }) => store[name].push(e.payload));
    },
    { module: assetPath("event"), name },
  );
}

/** The payloads `collect` has gathered so far. */
export function seen(page: Page, name: string) {
  return page.evaluate((name) => (window as unknown as { __seen: Record<string, unknown[]> }).__seen[name], name);
}

/** The dock window's size (its window definition). */
export const DOCK_WINDOW = { width: 1360, height: 480 };

/**
 * Opens the dock window's page at the dock window's size; resolves once the page listens to
 * global-hotkey and the bar is drawn. The page stays transparent: `wallpaper` is drawn behind it,
 * as the desktop is.
 */
export async function openDockWindow(page: Page, dock: RunningDock, wallpaper = "linear-gradient(135deg, #0f172a, #1e3a8a 55%, #0e7490)") {
  await page.setViewportSize(DOCK_WINDOW);
  const listening = page.waitForResponse(
    (response) =>
      decodeURIComponent(response.url()).endsWith("/ipc/plugin:event|listen") &&
      (response.request().postData() ?? "").includes('"global-hotkey"'),
  );
  // A page of the same address would only take the new fragment: load it afresh.
  if (page.url() !== "about:blank") await page.goto("about:blank");
  await page.goto(`${dock.origin}/index.html#window=main&token=${dock.token}`);
  await listening;
  await expect(page.getByTitle("Ajustes do Quorin Dock")).toBeVisible();
  await page.evaluate((background) => document.documentElement.style.setProperty("background", background, "important"), wallpaper);
}

/** Keeps a picture of the page (or of one element), `<name>.png`, with the test's artefacts. */
export function picture(shown: Page | Locator, name: string) {
  return shown.screenshot({ path: test.info().outputPath(`${name}.png`), animations: "disabled" });
}
