import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NearViewImage } from "./NearViewImage";

describe("NearViewImage", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("hands the picture to the browser once its place comes near the view, and keeps it", () => {
    const observers: { report(near: boolean): void; disconnected: boolean }[] = [];
    vi.stubGlobal(
      "IntersectionObserver",
      class {
        disconnected = false;
        constructor(private readonly callback: (entries: { isIntersecting: boolean }[]) => void) {
          observers.push(this);
        }
        report(near: boolean) {
          if (!this.disconnected) this.callback([{ isIntersecting: near }]);
        }
        observe() {}
        disconnect() {
          this.disconnected = true;
        }
      },
    );
    render(<NearViewImage src="data:image/png;base64,AAAA" alt="Screenshot" className="h-24" />);
    expect(screen.queryByRole("img", { name: "Screenshot" })).toBeNull();

    act(() => observers[0].report(false));
    expect(screen.queryByRole("img", { name: "Screenshot" })).toBeNull();
    act(() => observers[0].report(true));
    expect(screen.getByRole("img", { name: "Screenshot" })).toHaveAttribute("src", "data:image/png;base64,AAAA");
    expect(observers.every((observer) => observer.disconnected)).toBe(true);
  });

  it("shows the picture at once where the browser cannot tell what is near", () => {
    vi.stubGlobal("IntersectionObserver", undefined);
    render(<NearViewImage src="data:image/png;base64,AAAA" alt="Screenshot" className="h-24" />);
    expect(screen.getByRole("img", { name: "Screenshot" })).toBeInTheDocument();
  });
});
