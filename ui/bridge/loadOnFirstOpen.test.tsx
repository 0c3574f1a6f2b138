import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { loadOnFirstOpen } from "./loadOnFirstOpen";

/** An overlay with state of its own: a counter that only a mounted overlay keeps. */
function Counter({ isOpen }: { isOpen: boolean }) {
  const [count, setCount] = useState(0);
  if (!isOpen) return null;
  return <button onClick={() => setCount(count + 1)}>contado {count}</button>;
}

describe("loadOnFirstOpen", () => {
  it("loads nothing until first opened, then keeps the overlay's state across closing", async () => {
    const load = vi.fn(async () => Counter);
    const Overlay = loadOnFirstOpen(load);
    const { rerender, container } = render(<Overlay isOpen={false} />);
    expect(load).not.toHaveBeenCalled();
    expect(container).toBeEmptyDOMElement();

    rerender(<Overlay isOpen />);
    fireEvent.click(await screen.findByText("contado 0"));
    rerender(<Overlay isOpen={false} />);
    expect(container).toBeEmptyDOMElement();
    rerender(<Overlay isOpen />);
    expect(screen.getByText("contado 1")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(1);
  });
});
