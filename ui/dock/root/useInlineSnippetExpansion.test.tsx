import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import type { ClipItem } from "../../bridge/records";
import { useInlineSnippetExpansion } from "./useInlineSnippetExpansion";

const clip = (id: string, shortcut: string | null, content: string): ClipItem => ({
  id,
  content,
  shortcut,
  clip_type: "text",
  pinned: false,
  timestamp: "Agora",
});

const CLIPS = [
  clip("a", null, "sem atalho"),
  clip("b", "welcome", "no semicolon"),
  clip("c", ";welcome", "Olá, seja bem-vindo!"),
  clip("d", ";welcome", "second with the same trigger"),
  clip("e", ";loop", "again ;welcome"),
];

/** A view with fields as the dock's own: controlled by React state, one opting out. */
function Fields({ clips }: { clips: ClipItem[] }) {
  useInlineSnippetExpansion(clips);
  const [text, setText] = useState("");
  const [note, setNote] = useState("");
  return (
    <>
      <input aria-label="text" type="text" value={text} onChange={(event) => setText(event.target.value)} />
      <textarea aria-label="note" value={note} onChange={(event) => setNote(event.target.value)} />
      <input aria-label="search" type="text" data-no-shortcut-expand="true" />
      <output>{text}</output>
    </>
  );
}

describe("useInlineSnippetExpansion", () => {
  it.each<[string, string, string]>([
    ["expands a trigger and a blank, with the first clip's text", "oi ;welcome ", "oi Olá, seja bem-vindo! "],
    ["needs no separator before the trigger", "abc;welcome ", "abcOlá, seja bem-vindo! "],
    ["compares the case exactly", ";Welcome ", ";Welcome "],
    ["is not ended by Enter", ";welcome{Enter}", ";welcome"],
    ["expands once per key press even when the text ends with a trigger", ";loop ", "again ;welcome "],
  ])("%s", async (_case, typed, expected) => {
    render(<Fields clips={CLIPS} />);
    await userEvent.type(screen.getByLabelText("text"), typed);
    expect(screen.getByLabelText("text")).toHaveValue(expected);
    // The view's own state saw the new value, as typed text.
    expect(screen.getByRole("status")).toHaveTextContent(expected.trim());
  });

  it("expands in a text area, and leaves a field that opts out alone", async () => {
    render(<Fields clips={CLIPS} />);
    await userEvent.type(screen.getByLabelText("note"), "x ;welcome ");
    await userEvent.type(screen.getByLabelText("search"), ";welcome ");
    expect(screen.getByLabelText("note")).toHaveValue("x Olá, seja bem-vindo! ");
    expect(screen.getByLabelText("search")).toHaveValue(";welcome ");
  });

  it("follows the clips it is given", async () => {
    const { rerender } = render(<Fields clips={[]} />);
    await userEvent.type(screen.getByLabelText("text"), ";welcome ");
    expect(screen.getByLabelText("text")).toHaveValue(";welcome ");
    rerender(<Fields clips={CLIPS} />);
    await userEvent.clear(screen.getByLabelText("text"));
    await userEvent.type(screen.getByLabelText("text"), ";welcome ");
    expect(screen.getByLabelText("text")).toHaveValue("Olá, seja bem-vindo! ");
  });
});
