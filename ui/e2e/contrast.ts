// Runs axe-core's colour-contrast rule in a page (the test's own copy of axe-core, never part of
// the interface's script) and lists every text that fails WCAG AA against what is behind it.
import { expect, type Page } from "@playwright/test";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

interface AxeNode {
  target: string[];
  html: string;
  any: { data?: { contrastRatio?: number; expectedContrastRatio?: string; fgColor?: string; bgColor?: string } }[];
}

export async function contrastFailures(page: Page): Promise<string[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(AXE_SOURCE);
  const nodes = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run(context: Document, options: object): Promise<{ violations: { nodes: unknown[] }[] }> } }).axe;
    const result = await axe.run(document, { runOnly: { type: "rule", values: ["color-contrast"] }, resultTypes: ["violations"] });
    return result.violations.flatMap((violation) => violation.nodes);
  });
  return (nodes as AxeNode[]).map((node) => {
    const data = node.any[0]?.data ?? {};
    return `${node.html.slice(0, 120)} — ${data.fgColor} on ${data.bgColor}: ${data.contrastRatio}:1, needs ${data.expectedContrastRatio}`;
  });
}

/** Fails with the list of texts below WCAG AA contrast in the view as it is now drawn. */
export async function expectReadable(page: Page, view: string) {
  expect(await contrastFailures(page), `texts below AA contrast in ${view}`).toEqual([]);
}
