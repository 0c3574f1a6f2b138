import { fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetDockStore } from "../testing";
import { WidgetPopover } from "./WidgetPopover";

beforeEach(() => resetDockStore());

describe("WidgetPopover", () => {
  it.each([
    ["bottom", "bottom-16"],
    ["top", "top-16"],
  ])("opens away from a %s bar (%s) and keeps its clicks", (barPosition, edge) => {
    resetDockStore({ barPosition });
    const onBar = vi.fn();
    render(
      <div onClick={onBar}>
        <WidgetPopover width="w-64">conteúdo</WidgetPopover>
      </div>,
    );
    const card = screen.getByText("conteúdo");
    expect(card).toHaveClass(edge, "left-1/2");
    fireEvent.click(card);
    expect(onBar).not.toHaveBeenCalled();
  });
});
