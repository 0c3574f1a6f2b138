import { render } from "@testing-library/react";
import { expect, it } from "vitest";
import { LoadingScreen } from "./LoadingScreen";
import { paintLoadingPill } from "./loadingPill";

it("the pill drawn before React is the one LoadingScreen draws, and takes the root's place", () => {
  const { container } = render(<LoadingScreen />);
  const root = document.createElement("div");
  root.append(document.createElement("p"));
  paintLoadingPill(root);
  expect(root.innerHTML).toBe(container.innerHTML);
});
