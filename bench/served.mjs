// What the whole-run scripts share: starting a program of the build that serves on 127.0.0.1 and
// prints "listening on <origin>", and the median of a run's figures.
import { spawn } from "node:child_process";

// Starts `executable` and resolves with the child and its origin once it says it listens; rejects
// if it exits first.
export function startServed(executable, { args = [], env = {} } = {}) {
  const child = spawn(executable, args, {
    env: { ...process.env, ...env },
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((done, fail) => {
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk;
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (match) {
        child.stdout.resume();
        done({ child, origin: match[1] });
      }
    });
    child.on("exit", (code) => fail(new Error(`${executable} exited with ${code}`)));
  });
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
