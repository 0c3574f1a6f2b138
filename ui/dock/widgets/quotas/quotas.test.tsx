import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../../bridge/dockApi";
import type { AiQuota } from "../../../bridge/records";
import { advance, resetDockStore } from "../testing";
import { AiQuotaWidget } from "./AiQuotaWidget";
import { statusBadgeClass, usageBarClass } from "./quotaColours";

const quota = (id: string, name: string, used_percentage = 10, status = "ok", cost_estimate_usd: number | null = 1): AiQuota => ({
  id,
  name,
  used_requests: used_percentage,
  total_requests: 100,
  used_percentage,
  resets_in: "1h",
  status,
  cost_estimate_usd,
  source: "auto",
});
// What the back end answers on a machine with Claude Code on Windows and Cursor installed.
const DETECTED = [
  { ...quota("claude", "Claude Code (WINDOWS)", 76, "warning", 4.2), source: "windows" },
  { ...quota("cursor", "Cursor Pro", 97, "exceeded", 19.9), source: "windows" },
  quota("openai", "OpenAI Codex", 24, "ok", 1.85),
  quota("gemini", "Gemini 1.5 Pro", 14, "ok", 0.45),
];

let asked: ReturnType<typeof vi.fn>;
beforeEach(() => {
  vi.useFakeTimers();
  resetDockStore();
  asked = vi.spyOn(dockApi, "getAIQuotas").mockResolvedValue(DETECTED) as never;
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const tile = () => screen.getAllByRole("button")[0];
const shownName = () => /^Cotas de IA: (.*) \(\d+% usado\)/.exec(tile().title)?.[1];

describe("quota colours", () => {
  it.each([
    ["exceeded", "text-rose-300"],
    ["warning", "text-amber-300"],
    ["ok", "text-emerald-300"],
    ["unknown", "text-emerald-300"],
  ])("status %s has a %s badge", (status, colour) => expect(statusBadgeClass(status)).toContain(colour));

  it.each([
    [91, "bg-rose-400"],
    [90, "bg-amber-400"],
    [71, "bg-amber-400"],
    [70, "bg-emerald-400"],
  ])("%i percent used has a %s bar", (percent, colour) => expect(usageBarClass(percent)).toBe(colour));
});

describe("AiQuotaWidget", () => {
  it("shows the three built-in entries until the first answer", () => {
    asked.mockReturnValue(new Promise(() => {}));
    render(<AiQuotaWidget />);
    expect(tile().title).toBe("Cotas de IA: Claude Code (76% usado). Clique para ver todos os provedores.");
    fireEvent.click(tile());
    expect(screen.getAllByRole("listitem").map((item) => within(item).getByText(/^(Claude|Cursor|OpenAI)/).textContent)).toEqual([
      "Claude Code",
      "Cursor Pro",
      "OpenAI Codex",
    ]);
  });

  it("lists what the back end found installed, with each entry's figures", async () => {
    render(<AiQuotaWidget />);
    await advance(0);
    expect(shownName()).toBe("Claude Code (WINDOWS)");
    fireEvent.click(tile());
    expect(tile()).toHaveClass("bg-purple-500/20");
    const items = screen.getAllByRole("listitem");
    expect(items.map((item) => item.textContent)).toEqual([
      "Claude Code (WINDOWS)76/100 reqs76%Reseta em: 1hGasto: $4.20",
      "Cursor Pro97/100 reqs97%Reseta em: 1hGasto: $19.90",
      "OpenAI Codex24/100 reqs24%Reseta em: 1hGasto: $1.85",
      "Gemini 1.5 Pro14/100 reqs14%Reseta em: 1hGasto: $0.45",
    ]);
    // Only the exceeded entry carries the warning glyph.
    expect(items.map((item) => item.querySelector("svg") !== null)).toEqual([false, true, false, false]);
    fireEvent.click(screen.getByRole("button", { name: "Fechar" }));
    expect(screen.queryAllByRole("listitem")).toHaveLength(0);
  });

  it("has no spend line without a cost estimate", async () => {
    asked.mockResolvedValue([quota("a", "A", 10, "ok", null), { ...quota("b", "B"), cost_estimate_usd: undefined }]);
    render(<AiQuotaWidget />);
    await advance(0);
    fireEvent.click(tile());
    expect(screen.queryByText(/Gasto/)).toBeNull();
  });

  it("moves on every 5 s in list order and wraps around", async () => {
    render(<AiQuotaWidget />);
    await advance(0);
    const seen = [shownName()];
    for (let tick = 0; tick < 4; tick++) {
      await advance(4999);
      expect(shownName()).toBe(seen.at(-1));
      await advance(1);
      seen.push(shownName());
    }
    expect(seen).toEqual(["Claude Code (WINDOWS)", "Cursor Pro", "OpenAI Codex", "Gemini 1.5 Pro", "Claude Code (WINDOWS)"]);
  });

  it("shows the first entry when the list shrinks below the index, and keeps the list on an empty answer", async () => {
    let answerSecondPoll: (quotas: AiQuota[]) => void = () => {};
    asked.mockResolvedValueOnce(DETECTED).mockReturnValueOnce(new Promise((resolve) => (answerSecondPoll = resolve)));
    render(<AiQuotaWidget />);
    await advance(0);
    await advance(35_000);
    expect(shownName()).toBe("Gemini 1.5 Pro");
    answerSecondPoll(DETECTED.slice(0, 3));
    await advance(0);
    expect(shownName()).toBe("Claude Code (WINDOWS)");
    // The new length restarted the rotation without resetting the index: 3 + 1 wraps to 1.
    await advance(5000);
    expect(shownName()).toBe("Cursor Pro");

    asked.mockResolvedValue([]);
    await advance(30_000);
    fireEvent.click(tile());
    expect(screen.getAllByRole("listitem")).toHaveLength(3);
  });

  it("does not rotate a list of one", async () => {
    asked.mockResolvedValue([quota("solo", "Solo")]);
    render(<AiQuotaWidget />);
    await advance(20_000);
    expect(shownName()).toBe("Solo");
  });

  it("logs a failed fetch and keeps the list", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    asked.mockRejectedValue("falhou");
    render(<AiQuotaWidget />);
    await advance(0);
    expect(logged).toHaveBeenCalledWith("Erro ao buscar cotas de IA:", "falhou");
    expect(shownName()).toBe("Claude Code");
  });
});
