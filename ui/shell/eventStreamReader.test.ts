import { describe, expect, it } from "vitest";
import { eventStreamParser, type StreamMessage } from "./eventStreamReader";

const library = JSON.stringify({ clips: [{ id: "a", image_preview: `data:image/png;base64,${"QUJD".repeat(2000)}` }], texto: "ção" });
const stream =
  `: comentário\nevent: quorin-shell:stream\ndata: "s1"\n\n` +
  `event: clipboard-library-updated\nid: 7\ndata: ${library}\n\n` +
  `event: global-hotkey\r\ndata:"quick-paste"\r\n\r\n` +
  `data: linha 1\ndata: linha 2\n\n` +
  `event: nada\n\n`;

/** The events a parser gives for the stream cut into chunks at the given byte offsets. */
function parse(cuts: number[], read = (message: StreamMessage) => message.data()) {
  const bytes = new TextEncoder().encode(stream);
  const seen: [string, string][] = [];
  const feed = eventStreamParser((message) => seen.push([message.event, read(message)]));
  let from = 0;
  for (const cut of [...cuts, bytes.length]) {
    feed(bytes.slice(from, cut));
    from = cut;
  }
  return seen;
}

describe("eventStreamParser", () => {
  const expected = [
    ["quorin-shell:stream", '"s1"'],
    ["clipboard-library-updated", library],
    ["global-hotkey", '"quick-paste"'],
    ["message", "linha 1\nlinha 2"],
  ];
  const dataStart = stream.indexOf("data: {");
  it.each([
    ["in one chunk", []],
    ["in chunks of 7 bytes", Array.from({ length: Math.floor(stream.length / 7) }, (_, i) => (i + 1) * 7)],
    ["cut inside a long line's field name", [dataStart + 2, dataStart + 5, dataStart + 3000]],
    ["cut between a carriage return and its line feed", [stream.indexOf("\r\n") + 1]],
  ])("reads the events %s", (_case, cuts) => {
    expect(parse(cuts)).toEqual(expected);
  });

  it("reads the end of each event's data from its last bytes, whatever the chunks", () => {
    const chunksOf7 = Array.from({ length: Math.floor(stream.length / 7) }, (_, i) => (i + 1) * 7);
    expect(parse(chunksOf7, (message) => message.end(8)).map(([, end]) => end)).toEqual(['"s1"', '"ção"}', 'k-paste"', "linha 2"]);
  });
});
