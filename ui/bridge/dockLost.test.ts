import { afterEach, expect, it, vi } from "vitest";
import { DOCK_LOST_NOTICE, watchDockLost } from "./dockLost";

afterEach(() => {
  document.body.innerHTML = "";
});

it("says once, across the page, that the dock is gone", async () => {
  let lose = () => {};
  const connectEvents = vi.fn();
  await watchDockLost(async () => ({
    dockLost: () => false,
    onDockLost: (handler) => {
      lose = handler;
      return () => {};
    },
    connectEvents,
  }));
  expect(connectEvents).toHaveBeenCalledOnce();
  expect(document.querySelector('[role="alert"]')).toBeNull();

  lose();
  lose();
  const notices = document.querySelectorAll('[role="alert"]');
  expect(notices).toHaveLength(1);
  expect(notices[0].textContent).toBe(DOCK_LOST_NOTICE);
});
