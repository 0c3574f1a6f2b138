import { expect, test } from "@playwright/test";
import { request as httpRequest } from "node:http";
import { DOCK, startDock, type RunningDock } from "./dock";

let dock: RunningDock;
test.beforeAll(async () => {
  dock = await startDock(DOCK);
});
test.afterAll(async () => {
  await dock.stop();
});

// Raw requests, so that Host and Origin can be anything.
function send(path: string, method: string, headers: Record<string, string>): Promise<number> {
  const url = new URL(path, dock.origin);
  return new Promise((done, fail) => {
    const req = httpRequest(
      { host: url.hostname, port: url.port, path: url.pathname + url.search, method, headers },
      (res) => {
        res.resume();
        done(res.statusCode ?? 0);
      },
    );
    req.on("error", fail);
    req.end(method === "POST" ? "{}" : undefined);
  });
}

test("commands and events need the secret", async () => {
  const json = { "Content-Type": "application/json" };
  expect(await send("/ipc/load_config", "POST", json)).toBe(401);
  expect(await send("/ipc/load_config", "POST", { ...json, Authorization: "Bearer wrong" })).toBe(401);
  expect(await send("/ipc/load_config", "POST", { ...json, Authorization: `Bearer ${dock.token}` })).toBe(200);
  expect(await send("/events?token=wrong", "GET", {})).toBe(401);
});

test("a foreign Host or Origin is refused", async () => {
  const auth = { Authorization: `Bearer ${dock.token}`, "Content-Type": "application/json" };
  const port = new URL(dock.origin).port;
  expect(await send("/index.html", "GET", { Host: `rebound.example:${port}` })).toBe(403);
  expect(await send("/index.html", "GET", { Host: `localhost:${port}` })).toBe(403);
  expect(await send("/ipc/load_config", "POST", { ...auth, Host: `evil.example:${port}` })).toBe(403);
  expect(await send("/ipc/load_config", "POST", { ...auth, Origin: "https://evil.example" })).toBe(403);
  expect(await send("/index.html", "GET", {})).toBe(200);
});
