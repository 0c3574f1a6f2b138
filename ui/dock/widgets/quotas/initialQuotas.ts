import type { AiQuota } from "../../../bridge/records";

/** What the tile shows until the first answer. */
export const initialQuotas = (): AiQuota[] => [
  quota("claude", "Claude Code", 38, 50, 76, "2h 45m", "warning", 4.2),
  quota("cursor", "Cursor Pro", 485, 500, 97, "42m", "exceeded", 19.9),
  quota("openai", "OpenAI Codex", 120, 500, 24, "1d 12h", "ok", 1.85),
];

function quota(
  id: string,
  name: string,
  used_requests: number,
  total_requests: number,
  used_percentage: number,
  resets_in: string,
  status: string,
  cost_estimate_usd: number,
): AiQuota {
  return { id, name, used_requests, total_requests, used_percentage, resets_in, status, cost_estimate_usd, source: "auto" };
}
