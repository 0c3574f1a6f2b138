import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { CollectionsSection } from "./CollectionsSection";

describe("CollectionsSection", () => {
  it("gives the focus to the new collection's name as its form opens", () => {
    render(<CollectionsSection activeFilter="all" onChoose={vi.fn()} notify={vi.fn()} />);
    const create = screen.getByRole("button", { name: "+ Criar" });
    fireEvent.click(create);
    expect(create).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByPlaceholderText("Nome da pasta...")).toHaveFocus();
  });
});
