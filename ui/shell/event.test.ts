import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { EVENTS_MISSED } from "./context";

// The module keeps one event stream per page: each case loads it afresh.
async function freshEvents() {
  vi.resetModules();
  return import("./event");
}

/** The page's event stream as the browser front serves it, fed by the test. */
function fakeStream() {
  let feed!: ReadableStreamDefaultController<Uint8Array>;
  const cancelled = vi.fn();
  const body = new ReadableStream<Uint8Array>({ start: (controller) => void (feed = controller), cancel: cancelled });
  const send = (text: string) => feed.enqueue(new TextEncoder().encode(text));
  return { body, send, cancelled };
}

beforeEach(() => {
  window.__QUORIN_SHELL__ = { label: "settings", transport: { kind: "browser", token: "t" } };
});
afterEach(() => {
  delete window.__QUORIN_SHELL__;
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

it("a listener that throws is logged, and the other listeners, the stream and the events after it go on", async () => {
  const stream = fakeStream();
  const fetchMock = vi.fn(async (url: string) =>
    url.startsWith("/events") ? new Response(stream.body) : new Response(JSON.stringify(1)),
  );
  vi.stubGlobal("fetch", fetchMock);
  const logged = vi.spyOn(console, "error").mockImplementation(() => {});
  const missed = vi.fn();
  window.addEventListener(EVENTS_MISSED, missed);

  const { listen } = await freshEvents();
  const seen: unknown[] = [];
  const listening = Promise.all([
    listen("config-updated", () => {
      throw new Error("falha do ouvinte");
    }),
    listen("config-updated", (event) => seen.push(event.payload)),
  ]);
  stream.send('event: quorin-shell:stream\ndata: "s1"\n\n');
  await listening;
  stream.send('event: config-updated\ndata: {"theme":"dark"}\n\nevent: config-updated\ndata: {"theme":"neon"}\n\n');

  await vi.waitFor(() => expect(seen).toEqual([{ theme: "dark" }, { theme: "neon" }]));
  expect(logged).toHaveBeenCalledTimes(2);
  expect(stream.cancelled).not.toHaveBeenCalled();
  expect(missed).not.toHaveBeenCalled();
  expect(fetchMock.mock.calls.filter(([url]) => url.startsWith("/events"))).toHaveLength(1);
  window.removeEventListener(EVENTS_MISSED, missed);
});
