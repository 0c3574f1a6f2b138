import { expect, test, type Page } from "@playwright/test";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { callCommand, DOCK, picture, simAction, startDock, type RunningDock } from "./dock";
import { buildTestPage, openTestPage } from "./testPage";

// The nine widgets on a test page of the dock's origin, fed by the real back end on the simulated
// desktop: the contribution service's answer is canned, and a Claude Code credentials file marks
// that tool as installed on Windows.

const settings = JSON.parse(readFileSync(new URL("../../settings/product.json", import.meta.url), "utf8"));
const CONTRIBUTIONS_HOST: string = process.env.QD_CONTRIBUTIONS_HOST ?? settings.CONTRIBUTIONS_HOST;
const CODE_HOSTING_SITE_URL: string = process.env.QD_CODE_HOSTING_SITE_URL ?? settings.CODE_HOSTING_SITE_URL;

const WIDGET_TYPES = ["clock", "system-stats", "media-player", "pomodoro", "drop-zone", "weather", "github", "terminal", "ai-quota"];
const config = {
  theme: "glass",
  auto_hide: false,
  bar_position: "bottom",
  icon_size: 48,
  autostart: false,
  github_username: "octo-cat",
  weather_city: "Recife",
  pomodoro_minutes: 25,
  workspaces: [
    {
      id: "widgets",
      name: "Widgets",
      color: "#8b5cf6",
      pinned_apps: [],
      widgets: WIDGET_TYPES.map((type) => ({ id: `widget-${type}-1`, widget_type: type, size: "tile", title: type })),
    },
  ],
};
// Forty days: the widget keeps the last 36, levels 0 to 4 in turn.
const LEVELS = Array.from({ length: 36 }, (_, day) => day % 5);
const calendar = { total: { lastYear: 1234 }, contributions: [4, 4, 4, 4, ...LEVELS].map((level) => ({ level })) };

// Sharp pictures of small tiles.
test.use({ deviceScaleFactor: 2 });

let dock: RunningDock;
let profile: string;
let builtPage: string;

const call = (command: string, args: object = {}) => callCommand(dock, command, args);

test.beforeAll(async () => {
  profile = mkdtempSync(join(tmpdir(), "quorin-profile-"));
  mkdirSync(join(profile, ".claude"));
  writeFileSync(join(profile, ".claude", ".credentials.json"), '{"accessToken": null}');
  [dock, builtPage] = await Promise.all([startDock(DOCK, ["--sim-control"], { USERPROFILE: profile }), buildTestPage()]);
  expect((await call("save_config", { config })).status).toBe(200);
  await simAction(dock, "http", {
    url: `https://${CONTRIBUTIONS_HOST}/v4/octo-cat?y=last`,
    status: 200,
    body: JSON.stringify(calendar),
  });
});
test.afterAll(async () => {
  await dock.stop();
  rmSync(profile, { recursive: true, force: true });
  rmSync(builtPage, { recursive: true, force: true });
});
test.beforeEach(async () => {
  const probe = await call("get_ai_quotas");
  test.skip(probe.status !== 200, `the widgets' data commands are not in this build: ${probe.body}`);
});

async function openPage(page: Page) {
  await page.setViewportSize({ width: 1280, height: 620 });
  await openTestPage(page, dock, builtPage, "widgets");
  await expect(page.getByTestId("widget-row")).toBeVisible();
}

const widget = (page: Page, type: string) => page.locator(`[data-widget="${type}"]`);

test("the contribution graph and the AI quotas show the back end's answers", async ({ page }) => {
  await openPage(page);

  const github = widget(page, "github").getByRole("link");
  await expect(github).toContainText("1.234");
  await expect(github).toContainText("@octo-cat");
  await expect(github).toHaveAttribute("href", `${CODE_HOSTING_SITE_URL}/octo-cat`);
  await expect(github).toHaveAttribute("rel", "noreferrer");
  const levels = await github.locator("[data-level]").evaluateAll((cells) => cells.map((cell) => Number(cell.getAttribute("data-level"))));
  expect(levels).toEqual(LEVELS);
  const log = (await simAction(dock, "log")).body as { web_requests: string[] };
  expect(log.web_requests).toContain(`https://${CONTRIBUTIONS_HOST}/v4/octo-cat?y=last`);

  // Claude Code's credentials file lies in the Windows profile: its entry says so.
  const quotas = widget(page, "ai-quota");
  await expect(quotas.getByRole("button").first()).toHaveAttribute("title", /^Cotas de IA: Claude Code \(WINDOWS\) \(76% usado\)/);
  await quotas.getByRole("button").first().click();
  await expect(quotas.getByRole("listitem")).toHaveText([
    /^Claude Code \(WINDOWS\)38\/50 reqs76%/,
    /^Cursor Pro485\/500 reqs97%/,
    /^OpenAI Codex120\/500 reqs24%/,
    /^Gemini 1\.5 Pro14\/100 reqs14%/,
  ]);
  await picture(page, "widget-ai-quota-popover");
});

interface SimLog {
  broadcasts: { message: number; lparam: number }[];
  launches: { program: string; arguments: string[] }[];
}
const simLog = async () => (await simAction(dock, "log")).body as SimLog;
// Programs start through "cmd /C start" (cmd.exe of the system folder, by its full path) with the
// path in the child's environment.
const programStarts = (log: SimLog) =>
  log.launches.filter((l) => /\\cmd\.exe$/i.test(l.program) && l.arguments.includes("start")).length;

test("the media keys, the terminal and the shelf reach the simulated desktop", async ({ page }) => {
  await openPage(page);
  const before = await simLog();

  const media = widget(page, "media-player");
  // No player runs on the simulated desktop: the back end's record replaces the demonstration.
  await expect(media.locator("[title$='Spotify / YouTube']")).toHaveAttribute("title", "Nenhuma mídia ativa - Spotify / YouTube");
  await media.getByTitle("Próxima").click();
  await media.getByTitle("Reproduzir").click();
  await widget(page, "terminal").getByRole("button").click();
  await widget(page, "drop-zone").getByRole("button").click();
  await page.getByTitle("Abrir pasta no Windows Explorer").click();

  const APPCOMMAND = 0x319;
  await expect
    .poll(async () => {
      const log = await simLog();
      return {
        mediaKeys: log.broadcasts.slice(before.broadcasts.length).filter((b) => b.message === APPCOMMAND).map((b) => b.lparam),
        programStarts: programStarts(log) - programStarts(before),
      };
    })
    .toEqual({ mediaKeys: [0xb0000, 0xe0000], programStarts: 2 });
});

test("every widget and popover, pictured", async ({ page }) => {
  await openPage(page);
  await expect(widget(page, "github")).toContainText("1.234");
  await picture(page, "widgets-row");

  // Two files dropped on the shelf.
  const dropped = await page.evaluateHandle(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(512)], "notas-da-reuniao.txt", { type: "text/plain" }));
    transfer.items.add(new File([new Uint8Array(2048)], "captura-de-tela-2024.png", { type: "image/png" }));
    return transfer;
  });
  const shelf = widget(page, "drop-zone").getByRole("button");
  await shelf.dispatchEvent("drop", { dataTransfer: dropped });
  await expect(shelf).toHaveAttribute("title", "2 arquivo(s) na prateleira. Clique para ver.");

  for (const type of ["clock", "drop-zone", "weather", "ai-quota"]) {
    const tile = widget(page, type).getByRole("button").first();
    await tile.click();
    await picture(page, `widget-${type}-popover`);
    await tile.click();
  }
  await widget(page, "pomodoro").getByRole("button", { name: "Iniciar", exact: true }).click();
  for (const type of WIDGET_TYPES) {
    await picture(widget(page, type), `widget-${type}`);
  }
});
