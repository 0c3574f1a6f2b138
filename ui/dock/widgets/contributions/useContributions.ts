import { useState } from "react";
import { dockApi } from "../../../bridge/dockApi";
import { errorText } from "../../../bridge/errorText";
import { useDockStore } from "../../../bridge/dockStore";
import { DEFAULT_GITHUB_USERNAME } from "../../../bridge/productSettings";
import type { ContributionsSummary } from "../../../bridge/records";
import { useEvery } from "../common/useEvery";
import { emptySummary } from "./contributionLevels";

const HALF_AN_HOUR_MS = 1_800_000;

/**
 * The configured account's contributions: asked at once, every 30 minutes, and anew when the
 * configured name changes. A failure leaves no figures, older ones or another account's, only
 * its reason, until an answer comes.
 */
export function useContributions() {
  const githubUsername = useDockStore((state) => state.githubUsername);
  const [contributionSummary, setContributionSummary] = useState<ContributionsSummary>(() =>
    emptySummary(githubUsername || DEFAULT_GITHUB_USERNAME),
  );
  const [contributionLoading, setContributionLoading] = useState(false);
  const [contributionError, setContributionError] = useState<string | null>(null);

  useEvery(
    HALF_AN_HOUR_MS,
    (isCurrent) => {
      setContributionLoading(true);
      dockApi
        .getGitHubContributions(githubUsername)
        .then(
          (summary) => {
            if (!isCurrent()) return;
            setContributionSummary(summary);
            setContributionError(null);
          },
          (error) => {
            console.error("Erro ao carregar contribuições do GitHub:", error);
            if (!isCurrent()) return;
            setContributionSummary(emptySummary(githubUsername || DEFAULT_GITHUB_USERNAME));
            setContributionError(errorText(error) || "Contribuições do GitHub indisponíveis");
          },
        )
        .finally(() => isCurrent() && setContributionLoading(false));
    },
    { immediately: true, restartKey: githubUsername },
  );

  return { contributionSummary, contributionLoading, contributionError };
}
