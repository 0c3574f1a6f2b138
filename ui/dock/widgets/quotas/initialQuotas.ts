import { aiQuota } from "../../../bridge/fixedRecords";
import type { AiQuota } from "../../../bridge/records";

/** What the tile shows until the first answer. */
export const initialQuotas = (): AiQuota[] => [
  aiQuota("claude", "Claude Code", 38, 50, 76, "2h 45m", "warning", 4.2, "auto"),
  aiQuota("cursor", "Cursor Pro", 485, 500, 97, "42m", "exceeded", 19.9, "auto"),
  aiQuota("openai", "OpenAI Codex", 120, 500, 24, "1d 12h", "ok", 1.85, "auto"),
];
