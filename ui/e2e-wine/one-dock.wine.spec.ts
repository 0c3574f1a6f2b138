import { expect, test } from "@playwright/test";
import { spawn, spawnSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdirSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { callCommand } from "../e2e/dock";
import { firstLine, helper, startHelper, startWineDock, WINDOWS_BUILD, windowsPath, type WineDock } from "./wineDock";

// quorin-dock.exe under Wine with its pages served to a browser: no window of its own on the
// desktop, one dock per session, and the start at log-on that the setting promises.
test.describe.configure({ mode: "serial" });

const RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const TRAY_SHOW = "1001"; // "Exibir / Ocultar Dock" in the tray's menu

function wine(...args: string[]) {
  return spawnSync(process.env.WINELOADER!, args, { encoding: "utf8", timeout: 60_000 });
}

/** The events of one window's page, read from its event stream as the page reads them. */
async function pageStream(dock: WineDock, window: string) {
  const response = await fetch(`${dock.origin}/events?token=${dock.token}&window=${window}`);
  const reader = response.body!.getReader();
  let text = "";
  void (async () => {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return;
      text += new TextDecoder().decode(value);
    }
  })();
  return { seen: () => text, close: () => reader.cancel() };
}

let dock: WineDock;
test.beforeAll(async () => {
  dock = await startWineDock();
});
test.afterAll(async () => {
  await dock?.stop();
  wine("reg", "delete", RUN_KEY, "/v", "QuorinDock", "/f");
});

test("no window of the dock's own appears on the desktop, shown or hidden", async () => {
  expect((await callCommand(dock, "open_settings_window")).status).toBe(200);
  expect((await callCommand(dock, "open_clipboard_library_window")).status).toBe(200);
  for (let toggle = 0; toggle < 2; toggle++) {
    expect(helper("visible-windows", "Quorin Dock").output).toBe("0");
    expect(helper("post-command", "QuorinDockTray", TRAY_SHOW).status).toBe(0);
  }
  expect(helper("visible-windows", "Quorin Dock").output).toBe("0");
});

/** `appData`: the Windows APPDATA of the start (default: the session's). */
function startAgain(appData?: string) {
  const second = spawn(process.env.WINELOADER!, [join(WINDOWS_BUILD, "quorin-dock.exe"), "--headless", "--port", "0"], {
    env: appData ? { ...process.env, APPDATA: appData } : process.env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let said = "";
  second.stdout!.on("data", (chunk: Buffer) => (said += chunk.toString()));
  second.stderr!.on("data", (chunk: Buffer) => (said += chunk.toString()));
  return new Promise<{ code: number | null; said: string }>((done) => second.on("exit", (code) => done({ code, said })));
}

// The settings window comes forward while it is open (the test before opened it), else the bar.
test("a second start brings the running dock forward and exits with 0", async () => {
  for (const forward of ["settings", "main"]) {
    if (forward === "main") expect((await callCommand(dock, "close_settings_window")).status).toBe(200);
    const page = await pageStream(dock, forward);
    try {
      const second = await startAgain();
      expect(second.code).toBe(0);
      expect(second.said).not.toContain("listening on");
      await expect.poll(page.seen).toContain(`data: {"window":"${forward}","action":"show"}`);
    } finally {
      await page.close();
    }
  }
  expect((await callCommand(dock, "get_workspaces")).status).toBe(200);
});

// With a file where its data folder should be, the dock runs on its defaults and says so in
// Portuguese; the session's objects alone keep a second start out: it hands over, so that no
// second dock takes the copies and typed snippets too. When a program of the session has taken
// those objects first, nothing could guard the start, and the dock does not run.
test("without its data folder the dock is still the only one and says why", async () => {
  await dock.stop();
  const run = `run-${randomBytes(4).toString("hex")}`;
  const appData = `C:\\quorin-e2e\\${run}`;
  const folder = join(process.env.WINEPREFIX!, "drive_c", "quorin-e2e", run);
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "quorin-dock"), "a file where the data folder should be");

  const alone = await startWineDock(run);
  try {
    await expect.poll(alone.said).toContain("O Quorin Dock não conseguiu criar sua pasta de dados");
    expect((await callCommand(alone, "get_workspaces")).status).toBe(200);
    const page = await pageStream(alone, "main");
    try {
      const second = await startAgain(appData);
      expect(second.code).toBe(0);
      expect(second.said).not.toContain("listening on");
      expect(second.said).not.toContain("pasta de dados");
      await expect.poll(page.seen).toContain(`data: {"window":"main","action":"show"}`);
    } finally {
      await page.close();
    }
  } finally {
    await alone.stop();
  }

  const squatter = startHelper("squat", "mutex", "Instance");
  try {
    expect(await firstLine(squatter)).toBe("held");
    const refused = await startAgain(appData);
    expect(refused.code).toBe(1);
    expect(refused.said).toContain("no data folder whose lock could guard the start");
  } finally {
    squatter.kill();
  }
  dock = await startWineDock();
});

// A program of the session that takes the dock's session objects first neither keeps the dock from
// starting nor lets two docks run on one data folder: the dock falls back on its data folder's
// lock and says why, and a second start on the same data then refuses to run beside it.
test("a squatted session object leaves the dock guarded by its data folder", async () => {
  await dock.stop();
  const rows = [
    { object: "a mutex like the dock's that never answers", kind: "owned-mutex", name: "Instance", why: "did not answer" },
    { object: "a mutex of another owner", kind: "mutex", name: "Instance", why: "belongs to another account" },
    { object: "an event of the wrong type", kind: "mutex", name: "Activate", why: "is taken by another program" },
  ];
  for (const row of rows) {
    const squatter = startHelper("squat", row.kind, row.name);
    try {
      expect(await firstLine(squatter), row.object).toBe("held");
      const guarded = await startWineDock();
      try {
        expect(guarded.said(), row.object).toContain(row.why);
        expect((await callCommand(guarded, "get_workspaces")).status).toBe(200);
        const second = await startAgain(`C:\\quorin-e2e\\${basename(guarded.appData)}`);
        expect(second.code, row.object).toBe(1);
        expect(second.said).toContain("another dock runs on this data folder");
      } finally {
        await guarded.stop();
      }
    } finally {
      squatter.kill();
    }
  }
  dock = await startWineDock();
});

// Last: it stops the dock and starts it again on the same data, with the setting on.
test("the start at log-on is registered again when it is missing or names another program", async () => {
  const run = basename(dock.appData);
  await dock.stop();
  mkdirSync(join(dock.appData, "quorin-dock"), { recursive: true });
  writeFileSync(
    join(dock.appData, "quorin-dock", "config.json"),
    JSON.stringify({ theme: "glass", auto_hide: false, bar_position: "bottom", workspaces: [], autostart: true }),
  );
  const own = `"${windowsPath(join(WINDOWS_BUILD, "quorin-dock.exe"))}"`;
  const registered = () => {
    const query = wine("reg", "query", RUN_KEY, "/v", "QuorinDock");
    return query.status === 0 ? /REG_SZ\s+(.*)/.exec(query.stdout)?.[1].trim() : undefined;
  };
  for (const before of [undefined, '"C:\\Old\\quorin-dock.exe"']) {
    if (before) wine("reg", "add", RUN_KEY, "/v", "QuorinDock", "/t", "REG_SZ", "/d", before, "/f");
    else wine("reg", "delete", RUN_KEY, "/v", "QuorinDock", "/f");
    dock = await startWineDock(run);
    await expect.poll(registered).toBe(own);
    await dock.stop();
  }
});
