import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../../bridge/dockApi";
import { useDockStore } from "../../../bridge/dockStore";
import { CODE_HOSTING_SITE_URL, DEFAULT_GITHUB_USERNAME } from "../../../bridge/productSettings";
import type { ContributionsSummary } from "../../../bridge/records";
import { advance, resetDockStore } from "../testing";
import { levelClass } from "./contributionLevels";
import { GitHubContributionsWidget } from "./GitHubContributionsWidget";
import { totalText } from "./totalText";

const summary = (total_contributions: number, username: string, firstWeek = [1, 2, 3, 4]): ContributionsSummary => ({
  total_contributions,
  username,
  weeks: [firstWeek, ...Array.from({ length: 9 }, () => [0, 0, 0, 5])],
});

let asked: ReturnType<typeof vi.fn>;
beforeEach(() => {
  vi.useFakeTimers();
  resetDockStore({ githubUsername: "octo" });
  asked = vi.spyOn(dockApi, "getGitHubContributions").mockResolvedValue(summary(1234, "octo")) as never;
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const link = () => screen.getByRole("link");
const cells = () => [...link().querySelectorAll("[data-level]")];

describe("levelClass", () => {
  it.each([
    [1, "bg-emerald-800/90"],
    [2, "bg-emerald-600"],
    [3, "bg-emerald-500"],
    [4, "bg-emerald-400 shadow-[0_0_6px_rgba(52,211,153,0.6)]"],
    [0, "bg-white/10"],
    [5, "bg-white/10"],
    [-1, "bg-white/10"],
    [2.5, "bg-white/10"],
  ])("level %s is %s", (level, classes) => expect(levelClass(level)).toBe(classes));
});

describe("totalText", () => {
  it.each([
    [0, "0"],
    [999, "999"],
    [1000, "1.000"],
    [123456, "123.456"],
    [1234567, "1.234.567"],
  ])("%i is %s", (total, text) => expect(totalText(total)).toBe(text));
});

describe("GitHubContributionsWidget", () => {
  it("shows the zero grid and '...' while the first answer is on its way", () => {
    resetDockStore({ githubUsername: "" });
    asked.mockReturnValue(new Promise(() => {}));
    render(<GitHubContributionsWidget />);
    expect(asked).toHaveBeenCalledWith("");
    expect(link()).toHaveTextContent(`...@${DEFAULT_GITHUB_USERNAME}`);
    expect(cells()).toHaveLength(36);
  });

  it("draws the answer: the total in Portuguese form, nine columns and a link without referrer", async () => {
    render(<GitHubContributionsWidget />);
    await advance(0);
    expect(link()).toHaveTextContent("1.234");
    expect(link()).toHaveAttribute("href", `${CODE_HOSTING_SITE_URL}/octo`);
    expect(link()).toHaveAttribute("target", "_blank");
    expect(link()).toHaveAttribute("rel", "noreferrer");
    expect(link().title).toBe("GitHub: @octo | 1234 contribuições no último ano");
    expect(cells()).toHaveLength(36);
    expect(cells().slice(0, 5).map((cell) => cell.className.split(" ").slice(3).join(" "))).toEqual([
      "bg-emerald-800/90",
      "bg-emerald-600",
      "bg-emerald-500",
      "bg-emerald-400 shadow-[0_0_6px_rgba(52,211,153,0.6)]",
      "bg-white/10",
    ]);
  });

  it("asks again at once when the configured name changes, and the half-hour starts anew", async () => {
    render(<GitHubContributionsWidget />);
    await advance(1_000_000);
    asked.mockResolvedValue(summary(5, "hubot"));
    act(() => useDockStore.setState({ githubUsername: "hubot" }));
    await advance(0);
    expect(asked).toHaveBeenLastCalledWith("hubot");
    expect(link()).toHaveAttribute("href", `${CODE_HOSTING_SITE_URL}/hubot`);
    await advance(1_799_999);
    expect(asked).toHaveBeenCalledTimes(2);
    await advance(1);
    expect(asked).toHaveBeenCalledTimes(3);
  });

  it("drops an answer for a name that is no longer configured", async () => {
    let answerOcto: (value: ContributionsSummary) => void = () => {};
    asked.mockReturnValueOnce(new Promise((resolve) => (answerOcto = resolve)));
    render(<GitHubContributionsWidget />);
    asked.mockResolvedValue(summary(5, "hubot"));
    act(() => useDockStore.setState({ githubUsername: "hubot" }));
    await advance(0);
    answerOcto(summary(1234, "octo"));
    await advance(0);
    expect(link()).toHaveTextContent("@hubot");
  });

  it("says the figures cannot be had, with the reason, and shows none until an answer comes", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    render(<GitHubContributionsWidget />);
    await advance(0);
    asked.mockRejectedValueOnce(new Error("Nome de usuário GitHub inválido"));
    act(() => useDockStore.setState({ githubUsername: "joe.smith" }));
    await advance(0);
    expect(logged).toHaveBeenCalledWith("Erro ao carregar contribuições do GitHub:", expect.any(Error));
    expect(link()).toHaveTextContent(/^—indisponível$/);
    expect(link().title).toBe("GitHub: @joe.smith | contribuições indisponíveis: Nome de usuário GitHub inválido");
    expect(cells().every((cell) => cell.getAttribute("data-level") === "0")).toBe(true);

    act(() => useDockStore.setState({ githubUsername: "octo" }));
    await advance(0);
    expect(link()).toHaveTextContent("1.234@octo");
  });
});
