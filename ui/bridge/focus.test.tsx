import { fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { useDialogFocus } from "./useDialogFocus";
import { useMenuFocus } from "./useMenuFocus";
import { useWindowFocusLoop } from "./useWindowFocusLoop";

function Dialog({ onClose }: { onClose: () => void }) {
  const box = useRef<HTMLDivElement>(null);
  useDialogFocus(box, onClose);
  return (
    <div ref={box} role="dialog">
      <input aria-label="primeiro" />
      <button type="button" disabled>
        desligado
      </button>
      <button type="button">meio</button>
      <a href="#x">último</a>
    </div>
  );
}

function Menu({ onClose }: { onClose: () => void }) {
  const box = useRef<HTMLDivElement>(null);
  const onKeyDown = useMenuFocus(box, onClose);
  return (
    <div ref={box} role="menu" onKeyDown={onKeyDown}>
      {["Abrir", "Copiar", "Remover"].map((label) => (
        <button key={label} type="button" role="menuitem">
          {label}
        </button>
      ))}
    </div>
  );
}

/** A page with an opener button; the button shows the overlay, whose onClose hides it. */
function Page({ Overlay, onClose }: { Overlay: typeof Dialog; onClose: () => void }) {
  const [open, setOpen] = useState(false);
  const close = () => {
    onClose();
    setOpen(false);
  };
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        abrir
      </button>
      {open && <Overlay onClose={close} />}
    </>
  );
}

const tab = (shift = false) => fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: shift });
const focusedName = () => (document.activeElement as HTMLElement).getAttribute("aria-label") ?? document.activeElement!.textContent;

describe("useDialogFocus", () => {
  it("takes the focus, keeps Tab and Shift+Tab inside, closes on Escape and gives the focus back", () => {
    const onClose = vi.fn();
    render(<Page Overlay={Dialog} onClose={onClose} />);
    const opener = screen.getByRole("button", { name: "abrir" });
    opener.focus();
    fireEvent.click(opener);
    expect(focusedName()).toBe("primeiro");

    for (const next of ["meio", "último", "primeiro"]) {
      tab();
      expect(focusedName()).toBe(next);
    }
    tab(true);
    expect(focusedName()).toBe("último");

    // Focus that escaped (a click on the page behind) comes back on the next Tab.
    opener.focus();
    tab();
    expect(focusedName()).toBe("primeiro");

    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(opener).toHaveFocus();
  });
});

describe("useMenuFocus", () => {
  it("focuses the first item, moves round with the arrows, closes on Tab and gives the focus back", () => {
    const onClose = vi.fn();
    render(<Page Overlay={Menu} onClose={onClose} />);
    const opener = screen.getByRole("button", { name: "abrir" });
    opener.focus();
    fireEvent.click(opener);
    expect(focusedName()).toBe("Abrir");

    const moves: [string, string][] = [
      ["ArrowUp", "Remover"],
      ["ArrowDown", "Abrir"],
      ["ArrowDown", "Copiar"],
      ["End", "Remover"],
      ["Home", "Abrir"],
    ];
    for (const [key, item] of moves) {
      fireEvent.keyDown(document.activeElement!, { key });
      expect(focusedName()).toBe(item);
    }
    tab();
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(opener).toHaveFocus();
  });
});

function WindowControls() {
  useWindowFocusLoop();
  return (
    <>
      <button type="button">primeiro</button>
      <button type="button">último</button>
    </>
  );
}

describe("useWindowFocusLoop", () => {
  it("goes round the window's controls instead of leaving the focus on the page", () => {
    render(<WindowControls />);
    const [first, last] = [screen.getByText("primeiro"), screen.getByText("último")];
    last.focus();
    fireEvent.keyDown(last, { key: "Tab" });
    expect(first).toHaveFocus();
    fireEvent.keyDown(first, { key: "Tab", shiftKey: true });
    expect(last).toHaveFocus();
    last.blur();
    fireEvent.keyDown(document.body, { key: "Tab" });
    expect(first).toHaveFocus();
  });
});
