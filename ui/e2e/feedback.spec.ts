import { expect, test, type Page } from "@playwright/test";
import { callCommand, DOCK, openDockWindow, simAction, startDock, type RunningDock } from "./dock";

// What the views tell the user against the real back end: failures as failures, the values the
// settings kept, no made-up figures, and removals that can be undone.

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
});
test.afterAll(async () => {
  await dock.stop();
});

const call = async (command: string, args: object = {}) => {
  const answer = await callCommand(dock, command, args);
  expect(answer.status).toBe(200);
  return answer.body;
};
const storedClips = async () => ((await call("load_clipboard_library")) as { clips: { content: string }[] }).clips.map((c) => c.content);

/** Copies a text on the desktop and waits until the page has reloaded the library the watcher saved. */
async function copyOnDesktop(page: Page, text: string) {
  const reloaded = page.waitForRequest((request) => request.url().endsWith("/ipc/load_clipboard_library"));
  await simAction(dock, "set_clipboard_text", { text });
  await reloaded;
}

/** Whether any control lies under the element, anywhere on a grid of points across it. */
function coversAControl(page: Page, selector: string) {
  return page.locator(selector).evaluate((shown) => {
    const box = shown.getBoundingClientRect();
    for (let x = box.left + 2; x < box.right; x += 8) {
      for (let y = box.top + 2; y < box.bottom; y += 4) {
        const under = document.elementsFromPoint(x, y).filter((element) => !shown.contains(element));
        if (under.some((element) => element.closest("button, input, textarea, select, a"))) return true;
      }
    }
    return false;
  });
}

test("the library window: a failure is an alert beside the controls, a refused save is not called saved, a delete is undone", async ({ page }) => {
  await page.setViewportSize({ width: 840, height: 520 });
  await page.goto(`${dock.origin}/index.html#window=clipboard-library&token=${dock.token}`);
  const cards = page.getByRole("listbox", { name: "Timeline" }).getByRole("option");
  await expect(cards).toHaveCount(3);

  // The desktop's clipboard holds no image.
  await page.getByRole("button", { name: "+ Capturar Print do Ctrl+V" }).click();
  const alert = page.getByRole("alert");
  await expect(alert).toHaveText("Nenhuma imagem encontrada no Ctrl+V do Windows");
  await expect(page.getByRole("status")).toHaveCount(0);
  expect(await coversAControl(page, '[role="alert"]')).toBe(false);

  await copyOnDesktop(page, "Reunião às 15h na sala Atlas");
  await expect(cards).toHaveCount(4);
  await cards.filter({ hasText: "Reunião" }).getByTitle("Excluir item").click();
  await expect(page.getByRole("status")).toContainText("Item removido da biblioteca");
  await expect.poll(storedClips).not.toContain("Reunião às 15h na sala Atlas");
  // A copy filed by the watcher before the undo stays.
  await copyOnDesktop(page, "Ata enviada");
  await page.getByRole("button", { name: "Desfazer" }).click();
  await expect.poll(storedClips).toEqual(expect.arrayContaining(["Ata enviada", "Reunião às 15h na sala Atlas"]));
  await expect(cards.filter({ hasText: /Ata enviada|Reunião/ })).toHaveText([/Ata enviada/, /Reunião/]);

  await page.route("**/ipc/save_clipboard_library", (route) =>
    route.fulfill({ status: 400, contentType: "application/json", body: JSON.stringify("Falha ao salvar biblioteca de clipboard: disco cheio") }),
  );
  await cards.first().getByTitle("Fixar / Desafixar").click();
  await expect(page.getByRole("alert")).toHaveText("Falha ao salvar biblioteca de clipboard: disco cheio");
  await expect(page.getByText("5 itens · não salvos")).toBeVisible();
  await expect(page.getByText(/itens salvos/)).toHaveCount(0);
});

test("the widget settings show the value kept, and say in Portuguese next to the field what was refused", async ({ page }) => {
  await page.setViewportSize({ width: 760, height: 560 });
  await page.goto(`${dock.origin}/index.html?view=settings#window=settings&token=${dock.token}`);
  await page.getByRole("tab", { name: "Widgets" }).click();

  const minutes = page.getByRole("spinbutton", { name: "Minutos do Pomodoro" });
  await minutes.fill("9999");
  await minutes.press("Enter");
  await expect(minutes).toHaveValue("90");
  await expect(minutes).toHaveAccessibleDescription("Ajustado para 90 minutos: o ciclo é um número inteiro de 5 a 90.");
  await expect.poll(async () => ((await call("load_config")) as { pomodoro_minutes: number }).pomodoro_minutes).toBe(90);

  const account = page.getByRole("textbox", { name: "Usuário do GitHub" });
  const before = await account.inputValue();
  await account.fill("joe.smith");
  await account.press("Enter");
  await expect(account).toHaveValue(before);
  await expect(account).toHaveAttribute("aria-invalid", "true");
  await expect(account).toHaveAccessibleDescription("Nome de usuário GitHub inválido: “joe.smith”. Use apenas letras, números e hífen.");
  expect(((await call("load_config")) as { github_username: string }).github_username).not.toBe("joe.smith");
});

test("inside the shell the contribution widget says its figures cannot be had instead of showing demonstration ones", async ({ page }) => {
  const config = (await call("load_config")) as Record<string, unknown>;
  const widgets = [{ id: "widget-github-1", widget_type: "github", size: "wide", title: "GitHub" }];
  const workspaces = [{ id: "w", name: "Trabalho", color: "#8b5cf6", pinned_apps: [], widgets }];
  // A name the back end refuses, stored by hand as an older version could have done.
  await call("save_config", { config: { ...config, github_username: "joe.smith", workspaces } });

  await openDockWindow(page, dock);
  const github = page.locator('a[title^="GitHub: @"]');
  await expect(github).toHaveAttribute("title", "GitHub: @joe.smith | contribuições indisponíveis: Nome de usuário GitHub inválido");
  await expect(github).toContainText("indisponível");
  await expect(github).not.toContainText("49");
});
