import { expect, test, type Page, type Route } from "@playwright/test";
import { arrange, fillLibrary, widgetTile } from "./arrangements";
import { expectReadable } from "./contrast";
import { DOCK, DOCK_WINDOW, invoke, openDockWindow, picture, PRODUCT, startDock, type RunningDock } from "./dock";

// Every view of the three windows at their real sizes: each text meets WCAG AA contrast against
// what is behind it (the dock's bar over a light and a dark desktop too), each window carries its
// own title, and the keyboard can reach and leave each part. The pictures are kept with the
// test's artefacts.

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
  await fillLibrary(dock);
});
test.afterAll(async () => {
  await dock.stop();
});

const WALLPAPERS: [string, string][] = [
  ["light", "#ffffff"],
  ["dark", "#000000"],
];

test("the dock's bar is readable in every theme over a light and a dark desktop", async ({ page }) => {
  // Many views, each drawn, pictured and measured.
  test.slow();
  for (const theme of ["glass", "dark", "neon"]) {
    await arrange(dock, { theme, apps: 3 });
    for (const [name, wallpaper] of WALLPAPERS) {
      await openDockWindow(page, dock, wallpaper);
      await picture(page, `bar-${theme}-${name}-desktop`);
      await expectReadable(page, `the ${theme} bar over a ${name} desktop`);
    }
  }
});

/** Widgets whose tile opens a card: the tile's title, and the card's own close button if any. */
const WIDGET_CARDS: [string, string | RegExp, string?][] = [
  ["calendar", "Clique para abrir o calendário"],
  ["shelf", "Solte arquivos aqui para guardar temporariamente"],
  ["weather", /^Clima em /],
  ["AI quotas", /^Cotas de IA: /, "Fechar"],
];

test("everything that opens in the dock window is readable over a light desktop", async ({ page }) => {
  // Many views, each drawn, pictured and measured.
  test.slow();
  await arrange(dock, { apps: 3 });
  await openDockWindow(page, dock, "#ffffff");
  const views: [string, () => Promise<unknown>, () => Promise<unknown>][] = [
    ...WIDGET_CARDS.map(([name, title, closer]): [string, () => Promise<unknown>, () => Promise<unknown>] => [
      name,
      async () => (await widgetTile(page, title)).click(),
      // A tile taken out of the bar's overflow leaves the overflow open: Escape closes it.
      async () => {
        await (closer ? page.getByRole("button", { name: closer }) : page.getByTitle(title).first()).click();
        await page.keyboard.press("Escape");
      },
    ]),
    ["application card", () => page.getByRole("button", { name: "VS Code", exact: true }).hover(), () => page.mouse.move(5, 5)],
    ["name tooltip", () => page.getByRole("button", { name: "Google Chrome", exact: true }).hover(), () => page.mouse.move(5, 5)],
    ["application menu", () => page.getByRole("button", { name: "Terminal", exact: true }).click({ button: "right" }), () => page.keyboard.press("Escape")],
    ["bar menu", () => page.getByTitle("Alternar Ambientes (Workspaces)").click({ button: "right" }), () => page.keyboard.press("Escape")],
    ["command palette", () => page.keyboard.press("Control+Alt+KeyP"), () => page.keyboard.press("Escape")],
    ["quick paste", () => page.keyboard.press("Control+Alt+KeyV"), () => page.keyboard.press("Escape")],
  ];
  for (const [name, open, close] of views) {
    await open();
    await page.waitForTimeout(350); // transitions end
    await picture(page, `dock-${name.replaceAll(" ", "-")}`);
    await expectReadable(page, `the dock window's ${name}`);
    await close();
  }

  await (await widgetTile(page, "Clipboard Inteligente, OCR & Inline Shortcuts (Ctrl+Alt+V p/ Quick Paste)")).click();
  const popover = page.locator('[data-dock-interactive="true"]');
  await expectReadable(page, "the clipboard popover");
  await popover.locator("li.group").first().click({ button: "right" });
  await expectReadable(page, "the clip menu");
  await picture(page, "dock-clip-menu");
  await page.keyboard.press("Escape");

  await page.getByRole("button", { name: "Terminal", exact: true }).click({ button: "right" });
  await page.getByRole("menuitem", { name: "Remover deste ambiente" }).click();
  await expect(page.getByRole("status")).toBeVisible();
  await expectReadable(page, "the removal's toast");
  await picture(page, "dock-removal-toast");
});

const TABS = ["Aparência", "Ambientes", "Widgets", "Atalhos", "Segurança", "Atualizações"];

async function openSettingsWindow(page: Page) {
  await page.setViewportSize({ width: 760, height: 560 });
  await page.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await expect(page.getByRole("heading", { name: "Ajustes do Quorin Dock" })).toBeVisible();
}

test("every settings tab is readable, opens at its top, and the tab list moves with the arrow keys", async ({ page }) => {
  // Many views, each drawn, pictured and measured.
  test.slow();
  await arrange(dock, { apps: 3 });
  await openSettingsWindow(page);
  for (const tab of TABS) {
    await page.getByRole("tab", { name: tab }).click();
    const panel = page.getByRole("tabpanel");
    expect(await panel.evaluate((box) => box.scrollTop), `${tab} opens at its top`).toBe(0);
    await picture(page, `settings-${tab}`);
    await expectReadable(page, `the settings tab ${tab}`);
    // Scrolled to its end before the next tab is chosen.
    await panel.evaluate((box) => box.scrollTo(0, box.scrollHeight));
  }

  await page.getByRole("tab", { name: "Atualizações" }).focus();
  await page.keyboard.press("ArrowDown");
  await expect(page.getByRole("tab", { name: "Aparência" })).toBeFocused();
  await expect(page.getByRole("tab", { name: "Aparência" })).toHaveAttribute("aria-selected", "true");
  await page.keyboard.press("ArrowUp");
  await expect(page.getByRole("tab", { name: "Atualizações" })).toHaveAttribute("aria-selected", "true");
});

test("the shortcut confirmation leaves the rows in place, and Tab during a capture records nothing", async ({ page }) => {
  await openSettingsWindow(page);
  await page.getByRole("tab", { name: "Atalhos" }).click();
  // The first row: the confirmation line stands above every row.
  const button = page.getByRole("button", { name: /^Atalho: Quick Paste Anywhere \(Colagem Rápida & OCR\): / });
  await expect(button).toHaveAccessibleName(/: Ctrl\+Alt\+\w+$/);
  const before = (await button.boundingBox())!.y;
  const text = await button.textContent();

  await button.click();
  await page.keyboard.press("Tab");
  await expect(button).toHaveText(text!);
  await expect(button).not.toBeFocused();

  await button.click();
  await page.keyboard.press("Control+Shift+KeyJ");
  await expect(page.getByText("Atalho global atualizado e registrado no Windows imediatamente!")).toBeVisible();
  await expect(button).toHaveAccessibleName("Atalho: Quick Paste Anywhere (Colagem Rápida & OCR): Ctrl+Shift+J");
  expect((await button.boundingBox())!.y).toBe(before);
  await expectReadable(page, "the shortcut confirmation");
});

/** Answers a command call as the back end would: 200 with the JSON answer, 400 with the error text. */
const answer = (route: Route, status: 200 | 400, body: unknown) =>
  route.fulfill({ status, contentType: "application/json", body: JSON.stringify(body) });

test("the update tab shows the installed version, claims nothing unchecked, and each state is readable", async ({ page }) => {
  const offer = {
    current_version: "0.4.1",
    latest_version: "0.5.0",
    has_update: true,
    release_notes: "Novidades:\n  - widgets redimensionáveis",
    download_url: `${PRODUCT.UPDATE_PAGE_URL}quorin-dock-0.5.0-setup.exe`,
    asset_name: "quorin-dock-0.5.0-setup.exe",
    published_at: "2025-03-01T12:00:00Z",
    page_url: PRODUCT.UPDATE_PAGE_URL,
    auto_update_enabled: true,
  };
  const checks: [200 | 400, unknown][] = [
    [400, "Não foi possível consultar o servidor de atualizações."],
    [200, offer],
  ];
  await page.route("**/ipc/check_for_updates", (route) => answer(route, ...checks.shift()!));
  await page.route("**/ipc/download_update_silent", (route) => answer(route, 400, "sem download nos testes"));
  await openSettingsWindow(page);
  const version = (await invoke(page, "plugin:app|version")) as { value: string };
  await page.getByRole("tab", { name: "Atualizações" }).click();

  await expect(page.getByText(`v${version.value}`)).toBeVisible();
  await expect(page.getByText("Atualizado")).toBeHidden();
  await page.getByRole("button", { name: "Buscar Atualizações" }).click();
  await expect(page.getByRole("alert")).toBeVisible();
  await expect(page.getByText("Atualizado")).toBeHidden();
  await picture(page, "updates-check-failed");
  await expectReadable(page, "the update tab after a failed check");
  await page.getByRole("button", { name: "Buscar Atualizações" }).click();
  await expect(page.getByRole("button", { name: "Atualizar e Reiniciar Agora" })).toBeVisible();
  await picture(page, "updates-offer");
  await expectReadable(page, "the update tab with an update on offer");
});

test("the library window and its snippet dialog are readable and keep the keyboard in the dialog", async ({ page }) => {
  await page.setViewportSize({ width: 1020, height: 640 });
  await page.goto(`${dock.origin}/index.html?view=clipboard-library#window=clipboard-library&token=${dock.token}`);
  await expect(page.getByRole("listbox", { name: "Timeline" }).getByRole("option").first()).toBeVisible();
  await page.getByRole("button", { name: "+ Criar" }).click();
  await picture(page, "library");
  await expectReadable(page, "the library window");

  const opener = page.getByRole("button", { name: /Novo Snippet/ });
  await opener.click();
  const dialog = page.getByRole("dialog");
  await expect(dialog.getByPlaceholder(";welcome")).toBeFocused();
  for (const key of [...Array(7).fill("Tab"), ...Array(4).fill("Shift+Tab")]) {
    await page.keyboard.press(key);
    expect(await dialog.evaluate((box) => box.contains(document.activeElement)), `the focus after ${key}`).toBe(true);
  }
  await picture(page, "library-snippet-dialog");
  await expectReadable(page, "the snippet dialog");
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();
  await expect(opener).toBeFocused();
});

test("each window's page carries its window's title", async ({ page }) => {
  const titles: [string, string, string][] = [
    ["main", "/index.html", "Quorin Dock"],
    ["settings", "/index.html?view=settings", "Ajustes do Quorin Dock"],
    ["clipboard-library", "/index.html?view=clipboard-library", "Biblioteca de Clipboard & OCR — Quorin Dock"],
  ];
  await page.setViewportSize(DOCK_WINDOW);
  for (const [label, address, title] of titles) {
    await page.goto(`${dock.origin}${address}#window=${label}&token=${dock.token}`);
    await expect(page).toHaveTitle(title);
  }
});
