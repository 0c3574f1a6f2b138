import { expect, test, type Page, type Route } from "@playwright/test";
import { DOCK, invoke, picture, PRODUCT, simAction, startDock, type RunningDock } from "./dock";

// The update tab of the settings window, inside the shell.

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

/** Opens the tab; answers the installed version as the back end knows it. */
async function openUpdatesTab(page: Page): Promise<string> {
  await page.setViewportSize({ width: 760, height: 560 });
  await page.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await page.getByRole("tab", { name: "Atualizações" }).click();
  await expect(page.getByRole("heading", { name: "Atualizações do Quorin Dock" })).toBeVisible();
  const version = (await invoke(page, "plugin:app|version")) as { value: string };
  expect(version.value).toMatch(/^\d+\.\d+\.\d+/);
  return version.value;
}

const shot = (page: Page, name: string) => picture(page, `updates-${name}`);

/** Answers a command call as the back end would: 200 with the JSON answer, 400 with the error text. */
const answer = (route: Route, status: 200 | 400, body: unknown) =>
  route.fulfill({ status, contentType: "application/json", body: JSON.stringify(body) });

/** Holds each call of a command until the test lets it answer. */
async function holdCalls(page: Page, command: string, respond: (route: Route) => Promise<void>) {
  const waiting: (() => void)[] = [];
  await page.route(`**/ipc/${command}`, async (route) => {
    await new Promise<void>((done) => waiting.push(done));
    await respond(route);
  });
  return async function release() {
    await expect.poll(() => waiting.length).toBe(1);
    waiting.shift()!();
  };
}

test("the tab's states, drawn from canned answers of the update commands", async ({ page }) => {
  const pageUrl = PRODUCT.UPDATE_PAGE_URL;
  const offer = {
    current_version: "0.4.1",
    latest_version: "0.5.0",
    has_update: true,
    release_notes: "Novidades:\n  - widgets redimensionáveis\n  - atalhos por ambiente\n\n" + "Linha longa. ".repeat(60),
    download_url: `${pageUrl}quorin-dock-0.5.0-setup.exe`,
    asset_name: "quorin-dock-0.5.0-setup.exe",
    published_at: "2025-03-01T12:00:00Z",
    page_url: pageUrl,
    auto_update_enabled: true,
  };
  const checks: { status: 200 | 400; body: unknown }[] = [
    { status: 400, body: "Não foi possível consultar o servidor de atualizações." },
    { status: 200, body: offer },
    { status: 200, body: { ...offer, download_url: null, asset_name: null, auto_update_enabled: false } },
  ];
  const releaseCheck = await holdCalls(page, "check_for_updates", (route) => {
    const next = checks.shift()!;
    return answer(route, next.status, next.body);
  });
  const failInstall = await holdCalls(page, "install_update", (route) =>
    answer(route, 400, "Não foi possível concluir o download do instalador."),
  );
  await page.route("**/ipc/download_update_silent", (route) => answer(route, 400, "sem download nos testes"));

  const installed = await openUpdatesTab(page);
  await expect(page.getByText(`v${installed}`)).toBeVisible();
  // No check has answered yet: nothing claims the program is up to date.
  await expect(page.getByText("Atualizado")).toBeHidden();
  await shot(page, "no-result");

  const check = page.getByRole("button", { name: /Buscar Atualizações|Verificando/ });
  await check.click();
  await expect(check).toHaveText("Verificando...");
  await expect(check).toBeDisabled();
  await shot(page, "checking");
  await releaseCheck();
  await expect(page.getByRole("alert")).toHaveText(
    /^Não foi possível verificar atualizações no momento\.\s+Não foi possível consultar o servidor de atualizações\.$/,
  );
  await shot(page, "check-failed");

  await check.click();
  await releaseCheck();
  await expect(page.getByText("Nova versão disponível!")).toBeVisible();
  await expect(page.getByRole("alert")).toBeHidden();
  await shot(page, "update-with-installer");

  const install = page.getByRole("button", { name: /Atualizar e Reiniciar Agora|Baixando e Instalando/ });
  await install.click();
  await expect(install).toHaveText("Baixando e Instalando...");
  await shot(page, "installing");
  await failInstall();
  await expect(page.getByRole("alert")).toHaveText(
    /^Falha ao baixar\/iniciar o instalador\.\s+Não foi possível concluir o download do instalador\.$/,
  );
  await expect(install).toBeEnabled();
  await shot(page, "install-failed");

  await check.click();
  await releaseCheck();
  await expect(page.getByRole("link", { name: "Baixar na página de downloads" })).toHaveAttribute("href", pageUrl);
  await shot(page, "update-without-installer");
});

test("a refused manifest says why under the tab's general line, not only in the console", async ({ page }) => {
  await simAction(dock, "http", {
    url: `${PRODUCT.UPDATE_PAGE_URL}latest.json`,
    status: 200,
    body: JSON.stringify({ schema: 2, app: "quorin-dock", version: "9.0.0", assets: [] }),
  });
  const consoleErrors: string[] = [];
  page.on("console", (message) => {
    if (message.type() === "error") consoleErrors.push(message.text());
  });
  const installed = await openUpdatesTab(page);

  await page.getByRole("button", { name: "Buscar Atualizações" }).click();
  await expect(page.getByRole("alert")).toHaveText(
    /^Não foi possível verificar atualizações no momento\.\s+Arquivo de versão com schema 2 não suportado; ignorado\.$/,
  );
  expect(consoleErrors).toContainEqual(
    expect.stringContaining("Erro na checagem de atualizações: Error: Arquivo de versão com schema 2 não suportado; ignorado."),
  );
  // No result came: the installed version, and no claim to be up to date.
  await expect(page.getByText(`v${installed}`)).toBeVisible();
  await expect(page.getByText("Atualizado")).toBeHidden();
  await shot(page, "refused-manifest");
});
