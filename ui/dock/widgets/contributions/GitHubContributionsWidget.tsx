import { CODE_HOSTING_SITE_URL } from "../../../bridge/productSettings";
import { tileClass } from "../common/tileClasses";
import { levelClass } from "./contributionLevels";
import { GithubMark } from "./GithubMark";
import { totalText } from "./totalText";
import { useContributions } from "./useContributions";

/**
 * The account's yearly total and its last 36 days as nine columns; a link to its profile. When
 * the figures cannot be had it says so, and shows no figures that are not the account's.
 */
export function GitHubContributionsWidget() {
  const { contributionSummary, contributionLoading, contributionError } = useContributions();
  const unavailable = contributionError !== null;
  const { total_contributions: total, weeks, username } = contributionSummary;

  return (
    <a
      href={`${CODE_HOSTING_SITE_URL}/${username}`}
      target="_blank"
      rel="noreferrer"
      title={
        unavailable
          ? `GitHub: @${username} | contribuições indisponíveis: ${contributionError}`
          : `GitHub: @${username} | ${total} contribuições no último ano`
      }
      className={tileClass("h-12 gap-2.5 px-2.5")}
    >
      <span className="flex min-w-[70px] flex-col">
        <span className="flex items-center gap-1.5">
          <span className="text-sm font-bold leading-tight">
            {unavailable ? "—" : contributionLoading && total === 0 ? "..." : totalText(total)}
          </span>
          <span className="rounded-full bg-black/50 p-0.5">
            <GithubMark size={10} />
          </span>
        </span>
        {unavailable ? (
          <span className="max-w-[80px] truncate text-[9px] font-semibold text-rose-300">indisponível</span>
        ) : (
          <span className="max-w-[80px] truncate text-[9px] text-white/70">@{username}</span>
        )}
      </span>
      <span className="flex gap-[3px] rounded-xl border border-white/10 bg-black/30 p-1.5">
        {weeks.slice(0, 9).map((levels, week) => (
          <span key={week} className="flex flex-col gap-[3px]">
            {levels.map((level, day) => (
              <span key={day} data-level={level} className={`h-1.5 w-1.5 rounded-[1.5px] ${levelClass(level)}`} />
            ))}
          </span>
        ))}
      </span>
    </a>
  );
}
