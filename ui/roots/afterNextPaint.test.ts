import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { afterNextPaint, LONGEST_FRAME_WAIT_MS } from "./afterNextPaint";

describe("afterNextPaint", () => {
  let frames: FrameRequestCallback[];
  let settled: boolean;
  const wait = () => {
    settled = false;
    void afterNextPaint().then(() => (settled = true));
  };

  beforeEach(() => {
    vi.useFakeTimers();
    frames = [];
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it("settles in the task after the next frame, not before", async () => {
    wait();
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    frames.forEach((frame) => frame(performance.now()));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);
  });

  it("does not wait for ever for a frame that never comes", async () => {
    wait();
    await vi.advanceTimersByTimeAsync(LONGEST_FRAME_WAIT_MS - 1);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
  });

  it("waits for nothing on a hidden page", async () => {
    vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    wait();
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);
    expect(frames).toHaveLength(0);
  });
});
