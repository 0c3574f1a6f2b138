import { expect, test } from "@playwright/test";
import { fillLibrary } from "./arrangements";
import { DOCK, picture, startDock, type RunningDock } from "./dock";

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK, ["--sim-control"]);
  await fillLibrary(dock);
});
test.afterAll(async () => {
  await dock.stop();
});

test("explore", async ({ page }) => {
  await page.setViewportSize({ width: 680, height: 480 });
  await page.goto(`${dock.origin}/index.html#window=settings&token=${dock.token}`);
  for (const tab of ["Aparência", "Ambientes", "Widgets", "Atalhos", "Segurança", "Atualizações"]) {
    await page.getByRole("tab", { name: tab }).click();
    await picture(page, `settings-${tab}`);
  }
  await page.setViewportSize({ width: 840, height: 520 });
  await page.goto("about:blank");
  await page.goto(`${dock.origin}/index.html#window=clipboard-library&token=${dock.token}`);
  await expect(page.locator("[data-view]")).toHaveAttribute("data-view", "clipboard-library");
  await page.waitForTimeout(500);
  await picture(page, `library`);
  await page.getByText("+ Criar").click();
  await picture(page, `library-criar`);
  await page.locator("li").nth(3).click();
  await picture(page, `library-clip`);
});

test("tabs", async ({ page }) => {
  for (const [view, size] of [["settings", { width: 680, height: 480 }], ["clipboard-library", { width: 840, height: 520 }]] as const) {
    await page.setViewportSize(size);
    await page.goto("about:blank");
    await page.goto(`${dock.origin}/index.html#window=${view}&token=${dock.token}`);
    await page.waitForTimeout(800);
    const seen: string[] = [];
    for (let n = 0; n < 45; n++) {
      await page.keyboard.press("Tab");
      seen.push(await page.evaluate(() => {
        const e = document.activeElement as HTMLElement;
        if (!e || e === document.body) return "BODY";
        const cs = getComputedStyle(e);
        const r = e.getBoundingClientRect();
        return `${e.tagName} ${(e.getAttribute("aria-label") || e.getAttribute("title") || e.textContent || "").slice(0, 30)} | op ${cs.opacity} outline ${cs.outlineStyle} ${cs.outlineWidth} shadow ${cs.boxShadow.slice(0, 30)} | ${Math.round(r.x)},${Math.round(r.y)} ${Math.round(r.width)}x${Math.round(r.height)}`;
      }));
    }
    console.log(view + "\n" + seen.join("\n"));
  }
});
