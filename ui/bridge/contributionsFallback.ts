// The contribution graph asked of the public contribution service by the page itself.
import { CONTRIBUTIONS_HOST } from "./productSettings";
import type { ContributionsSummary } from "./records";

const DAYS_SHOWN = 36;
const DAYS_PER_GROUP = 4;

/** Shown when the service cannot be reached: nine quiet groups with one busy day. */
function demoSummary(username: string): ContributionsSummary {
  const weeks = Array.from({ length: 9 }, () => [0, 0, 0, 0]);
  weeks[8][2] = 3;
  return { total_contributions: 49, weeks, username };
}

function levelsInGroups(contributions: unknown): number[][] {
  const days = Array.isArray(contributions) ? contributions.slice(-DAYS_SHOWN) : [];
  const levels = days.map((day) => (typeof day?.level === "number" ? day.level : 0));
  const groups: number[][] = [];
  for (let i = 0; i < levels.length; i += DAYS_PER_GROUP) groups.push(levels.slice(i, i + DAYS_PER_GROUP));
  return groups;
}

/**
 * The summary from the service. When the service cannot give one, a page outside the shell shows
 * the demonstration summary; inside the shell, where the figures would pass for the user's, it
 * fails with `failureInShell` (the back end's reason) instead.
 */
export async function fetchContributions(username: string, failureInShell?: string): Promise<ContributionsSummary> {
  try {
    // The account goes into the path as one segment, whatever it holds.
    const address = `https://${CONTRIBUTIONS_HOST}/v4/${encodeURIComponent(username)}?y=last`;
    const response = await fetch(address);
    if (response.ok) {
      const body = await response.json();
      return {
        total_contributions: typeof body?.total?.lastYear === "number" ? body.total.lastYear : 0,
        weeks: levelsInGroups(body?.contributions),
        username,
      };
    }
  } catch (error) {
    console.error("Erro no fallback do GitHub:", error);
  }
  if (failureInShell !== undefined) throw new Error(failureInShell || "Contribuições do GitHub indisponíveis");
  return demoSummary(username);
}
