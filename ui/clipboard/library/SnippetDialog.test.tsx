import { fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, expect, it, vi } from "vitest";
import { useClipboardStore } from "../clipboardStore";
import { clip } from "../testing";
import { SnippetDialog, type SnippetDraft } from "./SnippetDialog";

const welcome = clip({ content: "Olá!", shortcut: ";welcome", pinned: true });
const lone = clip({ content: "só ponto-e-vírgula", shortcut: ";" });

beforeEach(() => useClipboardStore.setState({ clips: [lone, welcome], collections: [] }));

it("refuses a trigger that another clip already has, next to the field, until it is changed", () => {
  const onSubmit = vi.fn();
  let draft: SnippetDraft = { trigger: "Welcome", collectionId: "", content: "Oi de novo" };
  const { rerender } = render(<SnippetDialog draft={draft} onDraft={(d) => (draft = d)} onSubmit={onSubmit} onClose={vi.fn()} />);
  const trigger = screen.getByPlaceholderText(";welcome");

  fireEvent.submit(screen.getByRole("dialog"));
  expect(onSubmit).not.toHaveBeenCalled();
  expect(screen.getByRole("alert")).toHaveTextContent('O gatilho ;Welcome já é usado pelo clip "Olá!". Escolha outro gatilho.');
  expect(trigger).toHaveAttribute("aria-invalid", "true");
  expect(trigger).toHaveFocus();

  fireEvent.change(trigger, { target: { value: ";ola" } });
  rerender(<SnippetDialog draft={draft} onDraft={(d) => (draft = d)} onSubmit={onSubmit} onClose={vi.fn()} />);
  expect(screen.queryByRole("alert")).toBeNull();
  fireEvent.submit(screen.getByRole("dialog"));
  expect(onSubmit).toHaveBeenCalledTimes(1);
});
