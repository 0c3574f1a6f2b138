// Starts a built executable of the dock on a free loopback port and stops it after the test.
import { spawn, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import { readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const build = process.env.QUORIN_BUILD_DIR ?? join(root, "build", "ci");

/** The dock itself, and the shell with its test-only commands (echo, fail, emit). */
export const DOCK = join(build, "quorin-dock");
export const E2E_HOST = join(build, "quorin-dock-e2e-host");

export interface RunningDock {
  origin: string;
  token: string;
  stop(): Promise<void>;
}

export async function startDock(
  executable: string,
  args: string[] = [],
  env: Record<string, string> = {},
): Promise<RunningDock> {
  const token = randomBytes(16).toString("hex");
  const child: ChildProcess = spawn(executable, ["--headless", "--port", "0", ...args], {
    env: { ...process.env, QUORIN_SHELL_TOKEN: token, XDG_STATE_HOME: join(build, "e2e-state"), ...env },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const origin = await new Promise<string>((done, fail) => {
    let seen = "";
    child.stdout!.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (match) done(match[1]);
    });
    child.on("exit", (code) => fail(new Error(`${executable} exited with ${code}`)));
  });
  child.stdout!.resume();
  return {
    origin,
    token,
    stop: () =>
      new Promise((done) => {
        if (child.exitCode !== null) return done();
        child.on("exit", () => done());
        child.kill("SIGTERM");
      }),
  };
}

/** Path of a built asset of the interface, such as the shell's "core" module. */
export function assetPath(prefix: string): string {
  const dist = process.env.QUORIN_UI_DIST ?? join(build, "src", "manifest", "ui-dist");
  const file = readdirSync(join(dist, "assets")).find((name) => name.startsWith(`${prefix}-`));
  if (!file) throw new Error(`no ${prefix} module in ${dist}`);
  return `/assets/${file}`;
}
