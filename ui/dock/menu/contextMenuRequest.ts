import type { PinnedApp } from "../../bridge/records";

/** What a right-click asks for; `x` and `y` are the pointer's position in page pixels. */
export type ContextMenuRequest = { type: "app"; app: PinnedApp; x: number; y: number } | { type: "dock"; x: number; y: number };
