import { describe, expect, it } from "vitest";
import { blobBytes } from "./blobBytes";

describe("blobBytes", () => {
  it.each([0, 1, 7, 8, 9, 8 * 3 + 5])("reads a Blob of %i bytes whole, in pieces of 8", async (size) => {
    const bytes = Uint8Array.from({ length: size }, (_, i) => (i * 31) % 256);
    expect(await blobBytes(new Blob([bytes]), 8)).toEqual(bytes);
  });
});
