import { expect, test, type Browser, type Page, type Route } from "@playwright/test";
import { join } from "node:path";
import { callCommand, DOCK, openDockWindow, simAction, startDock, type RunningDock } from "./dock";

// What the user types stays with the clip it was typed for, and what the dock did not store is
// never shown as stored: the library window, quick paste and the shortcut tab against the real
// back end, with answers held back by request routing where the user acts meanwhile.

interface Clip {
  id: string;
  content: string;
  clip_type: string;
  pinned: boolean;
  timestamp: string;
  shortcut?: string | null;
  ocr_text?: string | null;
  windows_path?: string | null;
}
interface Library {
  clips: Clip[];
  collections: unknown[];
}

const LIMIT_REFUSAL =
  "Falha ao salvar biblioteca de clipboard: a biblioteca passaria do limite de 128 MB. Exclua alguns prints ou itens grandes e tente de novo.";

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

const textClip = (id: string, content: string, extra: Partial<Clip> = {}): Clip => ({
  id,
  content,
  clip_type: "text",
  pinned: false,
  timestamp: "Agora",
  ...extra,
});
const stored = async () => (await callCommand(dock, "load_clipboard_library")).body as Library;
const contents = async () => (await stored()).clips.map((clip) => clip.content);
/** Saves the library as another window of the dock would. */
async function store(library: Library) {
  expect((await callCommand(dock, "save_clipboard_library", { data: library })).status).toBe(200);
}
/** Fails a route as the back end refuses a save. */
const refuse = (text: string) => (route: Route) =>
  route.fulfill({ status: 400, contentType: "application/json", body: JSON.stringify(text) });

const LIBRARY_PAGE = () => `${dock.origin}/index.html#window=clipboard-library&token=${dock.token}`;
const cards = (page: Page) => page.getByRole("listbox", { name: "Timeline" }).getByRole("option");

/** Opens the library window's page; resolves once it listens to the library's changes. */
async function openLibrary(page: Page) {
  await page.setViewportSize({ width: 1020, height: 640 });
  const listening = page.waitForResponse(
    (response) =>
      decodeURIComponent(response.url()).endsWith("/ipc/plugin:event|listen") &&
      (response.request().postData() ?? "").includes('"clipboard-library-updated"'),
  );
  await page.goto(LIBRARY_PAGE());
  await listening;
}

/** A screenshot of a text, as a PNG file of this run, for the dock's text recognition. */
async function screenshotOf(browser: Browser, name: string, text: string): Promise<string> {
  const maker = await browser.newPage();
  await maker.setContent(
    `<div style="display:inline-block;padding:32px;background:#fff;color:#000;font:bold 56px sans-serif">${text}</div>`,
  );
  const path = join(dock.appData, "tmp", `${name}.png`);
  await maker.locator("div").screenshot({ path });
  await maker.close();
  return path;
}

test.describe("the library window", () => {
  test("a text read from a screenshot lands in that screenshot when another one is chosen before it comes", async ({ page, browser }) => {
    const shot = async (id: string, text: string, extra: Partial<Clip> = {}) => {
      const path = await screenshotOf(browser, id, text);
      return textClip(id, path, { clip_type: "image", windows_path: path, dimensions: "PNG", ...extra } as Partial<Clip>);
    };
    await store({ clips: [await shot("fatura", "FATURA ABRIL"), await shot("recibo", "RECIBO MAIO", { ocr_text: "nota do recibo" })], collections: [] });
    const held: Route[] = [];
    await page.route("**/ipc/extract_image_ocr", (route) => void held.push(route));
    await openLibrary(page);

    await cards(page).nth(0).click();
    await page.getByRole("button", { name: "🔍 Extrair Texto (OCR)" }).click();
    await expect.poll(() => held.length).toBe(1);
    await cards(page).nth(1).click();
    const ocr = page.getByLabel("Texto Reconhecido na Imagem (OCR)");
    await expect(ocr).toHaveValue("nota do recibo");
    // The reading of the first screenshot answers now, while the second is shown.
    const answer = await held[0].fetch();
    const read = (await answer.json()) as string;
    expect(read).toContain("FATURA");
    await held[0].fulfill({ response: answer });
    await expect(page.getByRole("status")).toHaveText("✓ Texto extraído da imagem via OCR!");
    await expect(ocr).toHaveValue("nota do recibo");

    await page.getByRole("button", { name: "Salvar Nota/OCR" }).click();
    await expect(page.getByRole("status")).toHaveText("✓ Texto do OCR atualizado!");
    const ocrOf = async (id: string) => (await stored()).clips.find((clip) => clip.id === id)?.ocr_text;
    await expect.poll(() => ocrOf("fatura")).toBe(read);
    expect(await ocrOf("recibo")).toBe("nota do recibo");
    await cards(page).nth(0).click();
    await expect(ocr).toHaveValue(read);
  });

  test("a clip another window removes while it is edited stays in the inspector, said removed, and no other clip takes the typing", async ({ page }) => {
    const library = {
      clips: [textClip("ata", "Ata da reunião"), textClip("compras", "Lista de compras"), textClip("endereco", "Endereço da Ana")],
      collections: [],
    };
    await store(library);
    await openLibrary(page);
    await cards(page).filter({ hasText: "Lista de compras" }).click();
    const content = page.getByLabel("Conteúdo do Clip");
    await content.click();
    await content.press("End");
    await content.pressSequentially(": pão");

    const reloaded = page.waitForResponse((response) => response.url().endsWith("/ipc/load_clipboard_library"));
    await store({ ...library, clips: library.clips.filter((clip) => clip.id !== "compras") });
    await reloaded;
    await expect(page.getByRole("alert")).toHaveText("Este item foi excluído da biblioteca. O que você digitar aqui não será salvo.");
    await expect(content).toHaveValue("Lista de compras: pão");
    await expect(content).toBeFocused();
    const saves: string[] = [];
    page.on("request", (request) => {
      if (request.url().endsWith("/ipc/save_clipboard_library")) saves.push(request.url());
    });
    await content.pressSequentially(" e café");
    await content.press("Tab");

    // Choosing another clip edits that one: its one save is the only save since the removal.
    await cards(page).filter({ hasText: "Ata da reunião" }).click();
    await expect(page.getByRole("alert")).toBeHidden();
    await expect(content).toHaveValue("Ata da reunião");
    await content.click();
    await content.press("End");
    await content.pressSequentially(" às 15h");
    await content.press("Tab");
    await expect.poll(contents).toEqual(["Ata da reunião às 15h", "Endereço da Ana"]);
    expect(saves).toHaveLength(1);
  });

  test("a snippet the library refuses stays in its dialog with the refusal, and is filed once when saved again", async ({ page }) => {
    await store({ clips: [textClip("ata", "Ata da reunião")], collections: [] });
    await openLibrary(page);
    await expect(page.getByText("1 itens salvos")).toBeVisible();
    await page.route("**/ipc/save_clipboard_library", refuse(LIMIT_REFUSAL));

    await page.getByRole("button", { name: /Novo Snippet/ }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByPlaceholder(";welcome").fill(";assinatura");
    const text = dialog.getByPlaceholder(/^Digite o texto completo/);
    await text.fill("Atenciosamente,\nAna Conceição");
    await dialog.getByRole("button", { name: "Salvar Snippet" }).click();
    await expect(dialog.getByRole("alert")).toHaveText(LIMIT_REFUSAL);
    await expect(text).toHaveValue("Atenciosamente,\nAna Conceição");
    // The list shows what is stored: the snippet is in the dialog only.
    await expect(page.getByText("1 itens salvos")).toBeVisible();
    await expect(cards(page)).toHaveCount(1);

    await page.unroute("**/ipc/save_clipboard_library");
    await dialog.getByRole("button", { name: "Salvar Snippet" }).click();
    await expect(dialog).toBeHidden();
    await expect(page.getByRole("status")).toHaveText("✓ Novo snippet / atalho adicionado!");
    await expect.poll(async () => (await stored()).clips.filter((clip) => clip.content === "Atenciosamente,\nAna Conceição")).toEqual([
      expect.objectContaining({ shortcut: ";assinatura", pinned: true }),
    ]);
  });

  test("says it is loading until the library's first answer, not that the library is empty", async ({ page }) => {
    await store({ clips: [textClip("ata", "Ata da reunião"), textClip("compras", "Lista de compras")], collections: [] });
    const held: Route[] = [];
    let answering = false;
    await page.route("**/ipc/load_clipboard_library", (route) => (answering ? route.continue() : void held.push(route)));
    await page.setViewportSize({ width: 1020, height: 640 });
    await page.goto(LIBRARY_PAGE());
    await expect.poll(() => held.length).toBeGreaterThan(0);
    await expect(page.getByText("Carregando biblioteca...")).toBeVisible();
    await expect(page.getByText("Carregando itens...")).toBeVisible();
    await expect(page.getByText(/itens salvos|Nenhum item encontrado/)).toHaveCount(0);

    answering = true;
    for (const route of held.splice(0)) await route.continue();
    await expect(page.getByText("2 itens salvos")).toBeVisible();
    await expect(cards(page)).toHaveCount(2);
    await expect(page.getByText(/Carregando/)).toHaveCount(0);
  });
});

test("quick paste takes a lone ';' for no trigger, and pastes the clip of a real one", async ({ page }) => {
  // A lone ";" as an older version could store it.
  await store({
    clips: [textClip("solto", "nunca colar isto", { shortcut: ";" }), textClip("build", "cmake --build build", { shortcut: ";build" })],
    collections: [],
  });
  const added = await simAction(dock, "add_window", { title: "Terminal", visible: true, rect: { left: 0, top: 0, right: 800, bottom: 500 } });
  const { hwnd } = added.body as { hwnd: number };
  await simAction(dock, "set_foreground", { hwnd });
  expect((await callCommand(dock, "list_open_windows")).status).toBe(200);

  await openDockWindow(page, dock);
  expect((await simAction(dock, "tray_menu", { id: "quick-paste" })).status).toBe(200);
  const search = page.getByPlaceholder(/^Quick Paste:/);
  await expect(search).toBeFocused();
  await search.pressSequentially("; ");
  await expect(search).toHaveValue("; ");
  await search.fill("");
  await search.pressSequentially(";build ");
  await expect(search).toBeHidden();
  const typed = async () =>
    ((await simAction(dock, "list_windows")).body as { hwnd: number; typed_text: string }[]).find((w) => w.hwnd === hwnd)!.typed_text;
  await expect.poll(typed).toBe("cmake --build build");
});

test("the shortcut tab says a shortcut is registered only once the dock stored it", async ({ page }) => {
  await page.setViewportSize({ width: 760, height: 560 });
  await page.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await page.getByRole("tab", { name: "Atalhos" }).click();
  const row = page.getByRole("button", { name: /^Atalho: Exibir/ });
  const confirmation = page.getByText("Atalho global atualizado e registrado no Windows imediatamente!");
  const toggleDock = async () => ((await callCommand(dock, "load_config")).body as { shortcuts?: { toggle_dock: string } | null }).shortcuts?.toggle_dock;
  const before = await row.textContent();

  await page.route("**/ipc/save_config", refuse("Falha ao salvar arquivo de configuração: disco cheio"));
  await row.click();
  await page.keyboard.press("Control+Shift+KeyK");
  await expect(page.getByRole("alert")).toHaveText("Falha ao salvar arquivo de configuração: disco cheio");
  // Not even for a moment: it would still be up (for 2.2 s) had it been shown before the answer.
  expect(await confirmation.isVisible()).toBe(false);
  await expect(row).toHaveText(before!);
  expect(await toggleDock()).not.toBe("Ctrl+Shift+K");

  // A save that has not answered yet is not confirmed either.
  await page.unroute("**/ipc/save_config");
  const held: Route[] = [];
  await page.route("**/ipc/save_config", (route) => void held.push(route));
  await row.click();
  await page.keyboard.press("Control+Shift+KeyK");
  await expect.poll(() => held.length).toBe(1);
  expect(await confirmation.isVisible()).toBe(false);
  await held[0].continue();
  await expect(confirmation).toBeVisible();
  await expect(page.getByRole("alert")).toBeHidden();
  expect(await toggleDock()).toBe("Ctrl+Shift+K");
});
