import { expect, test } from "@playwright/test";
import { DOCK, simAction, startDock, type RunningDock } from "./dock";

let dock: RunningDock;
let plain: RunningDock;
test.beforeAll(async () => {
  [dock, plain] = await Promise.all([startDock(DOCK, ["--sim-control"]), startDock(DOCK)]);
});
test.afterAll(async () => {
  await Promise.all([dock.stop(), plain.stop()]);
});

const sim = simAction;

test("the simulated desktop is driven through the control routes", async () => {
  expect(await sim(dock, "set_clipboard_text", { text: "olá, área de transferência" })).toEqual({
    status: 200,
    body: null,
  });
  expect((await sim(dock, "get_clipboard_text")).body).toBe("olá, área de transferência");

  const added = await sim(dock, "add_window", {
    title: "Bloco de Notas",
    visible: true,
    rect: { left: 10, top: 20, right: 610, bottom: 420 },
  });
  expect(added.status).toBe(200);
  const { hwnd } = added.body as { hwnd: number };
  expect((await sim(dock, "set_foreground", { hwnd })).status).toBe(200);
  expect((await sim(dock, "type", { text: "abc{Backspace}d{Enter}" })).status).toBe(200);

  const windows = (await sim(dock, "list_windows")).body as Array<Record<string, unknown>>;
  const notepad = windows.find((w) => w.hwnd === hwnd)!;
  expect(notepad).toMatchObject({ title: "Bloco de Notas", visible: true, shell_window: false });
  // The dock's own three windows are windows of the desktop too; only the dock bar is shown.
  const own = windows.filter((w) => w.shell_window).map((w) => [w.title, w.visible]);
  expect(own).toEqual(
    expect.arrayContaining([
      ["Quorin Dock", true],
      ["Ajustes do Quorin Dock", false],
      ["Biblioteca de Clipboard & OCR — Quorin Dock", false],
    ]),
  );

  const log = (await sim(dock, "log")).body as Record<string, unknown[]>;
  expect(Object.keys(log)).toEqual(
    expect.arrayContaining([
      "launches",
      "posted_messages",
      "broadcasts",
      "app_bars",
      "registry_writes",
      "pasted_texts",
      "web_requests",
    ]),
  );
  const calendar = "https://contributions.example/v4/octo?y=last";
  expect(await sim(dock, "http", { url: calendar, status: 200, body: "{}" })).toEqual({ status: 200, body: null });
  expect(await sim(dock, "http", { url: calendar, status: 42, body: "{}" })).toEqual({
    status: 400,
    body: "argument `status`: invalid value: integer `42`, expected an HTTP status",
  });
  expect(await sim(dock, "http", { url: calendar, status: 404 })).toEqual({
    status: 400,
    body: "missing argument `body`",
  });
  expect(await sim(dock, "no_such_action")).toEqual({ status: 400, body: "unknown action `no_such_action`" });
});

test("the control routes need the secret and exist only with --sim-control", async () => {
  expect((await sim(dock, "get_clipboard_text", {}, "wrong")).status).toBe(401);
  expect((await sim(plain, "get_clipboard_text")).status).toBe(404);
});
