// Fixtures of the clipboard tests.
import { vi } from "vitest";
import type { ClipItem } from "../bridge/records";

let made = 0;

/** A plain text clip with a unique id; the overrides win. */
export function clip(overrides: Partial<ClipItem> = {}): ClipItem {
  made += 1;
  return { id: `c${made}`, content: `texto ${made}`, clip_type: "text", pinned: false, timestamp: "Agora", ...overrides };
}

/** The page's clipboard access, which jsdom lacks; answers what was last written. */
export function stubPageClipboard(initialText = "") {
  let text = initialText;
  const writeText = vi.fn(async (next: string) => void (text = next));
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: { writeText, readText: vi.fn(async () => text) },
  });
  return { writeText };
}
