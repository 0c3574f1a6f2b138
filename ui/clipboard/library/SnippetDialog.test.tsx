import { fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, expect, it, vi } from "vitest";
import { useClipboardStore } from "../clipboardStore";
import { clipWithTrigger } from "../clipWithTrigger";
import { clip } from "../testing";
import { SnippetDialog, type SnippetDraft } from "./SnippetDialog";

const welcome = clip({ content: "Olá!", shortcut: ";welcome", pinned: true });
const lone = clip({ content: "só ponto-e-vírgula", shortcut: ";" });

beforeEach(() => useClipboardStore.setState({ clips: [lone, welcome], collections: [] }));

it.each<[string, string | undefined]>([
  [";welcome", welcome.id],
  [" ;WELCOME ", welcome.id], // typed triggers are matched in lower case, as the back end files them
  [";welcome2", undefined],
  [";", undefined], // a lone ";" is no trigger, not even the lone clip's
  ["", undefined],
])("the trigger %j belongs to %s", (trigger, id) => {
  expect(clipWithTrigger([lone, welcome], trigger)?.id).toBe(id);
});

it("refuses a trigger that another clip already has, next to the field, until it is changed", () => {
  const onSubmit = vi.fn();
  let draft: SnippetDraft = { trigger: "Welcome", collectionId: "", content: "Oi de novo" };
  const { rerender } = render(<SnippetDialog draft={draft} onDraft={(d) => (draft = d)} onSubmit={onSubmit} onClose={vi.fn()} />);
  const trigger = screen.getByPlaceholderText(";welcome");

  fireEvent.submit(screen.getByRole("dialog"));
  expect(onSubmit).not.toHaveBeenCalled();
  expect(screen.getByRole("alert")).toHaveTextContent("O gatilho ;Welcome já é usado por outro snippet da biblioteca. Escolha outro gatilho.");
  expect(trigger).toHaveAttribute("aria-invalid", "true");
  expect(trigger).toHaveFocus();

  fireEvent.change(trigger, { target: { value: ";ola" } });
  rerender(<SnippetDialog draft={draft} onDraft={(d) => (draft = d)} onSubmit={onSubmit} onClose={vi.fn()} />);
  expect(screen.queryByRole("alert")).toBeNull();
  fireEvent.submit(screen.getByRole("dialog"));
  expect(onSubmit).toHaveBeenCalledTimes(1);
});
