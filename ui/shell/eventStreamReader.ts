// Reads a Server-Sent Events stream from its bytes. The browser's EventSource decodes every
// event's data on the page's thread as it arrives, in long stretches for an event of a hundred
// megabytes (a library of screenshots). Here the bytes arrive off that thread and each event's
// data stays bytes, pieces of what arrived, until a listener reads it.

const LINE_FEED = 0x0a;
const CARRIAGE_RETURN = 0x0d;
const decoder = new TextDecoder();

/** One event: its name, and its data, decoded when first read. */
export interface StreamMessage {
  event: string;
  data(): string;
  /** The last `length` bytes of the data's last line, decoded, without decoding the rest. */
  end(length: number): string;
}

/** The last `length` bytes of a line held in pieces. */
function tail(pieces: Uint8Array[], length: number): Uint8Array {
  const taken: Uint8Array[] = [];
  let left = length;
  for (let i = pieces.length - 1; i >= 0 && left > 0; i--) {
    const piece = pieces[i].subarray(Math.max(0, pieces[i].length - left));
    taken.unshift(piece);
    left -= piece.length;
  }
  return joined(taken);
}

function joined(pieces: Uint8Array[]): Uint8Array {
  if (pieces.length === 1) return pieces[0];
  const whole = new Uint8Array(pieces.reduce((length, piece) => length + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    whole.set(piece, at);
    at += piece.length;
  }
  return whole;
}

/** The first `count` bytes of a line held in pieces, decoded. */
function head(pieces: Uint8Array[], count: number): string {
  const bytes: number[] = [];
  for (const piece of pieces) {
    for (let i = 0; i < piece.length && bytes.length < count; i++) bytes.push(piece[i]);
    if (bytes.length >= count) break;
  }
  return decoder.decode(new Uint8Array(bytes));
}

// A line longer than this can only be data: its name is read from its first bytes, and it is
// kept as it came.
const SHORT_LINE = 1024;
const DATA_FIELD = "data:";

/**
 * A parser fed with the stream's chunks in order; it calls `dispatch` with each complete event
 * (a blank line ends one). Fields other than `event` and `data` are ignored, as are comments.
 */
export function eventStreamParser(dispatch: (message: StreamMessage) => void) {
  let line: Uint8Array[] = [];
  let lineLength = 0;
  let event = "";
  let data: Uint8Array[][] = [];

  const endLine = () => {
    const pieces = line;
    const length = lineLength;
    line = [];
    lineLength = 0;
    if (length > 0) {
      const last = pieces[pieces.length - 1];
      if (last[last.length - 1] === CARRIAGE_RETURN) pieces[pieces.length - 1] = last.subarray(0, last.length - 1);
    }
    if (length > SHORT_LINE) {
      if (head(pieces, DATA_FIELD.length) !== DATA_FIELD) return;
      const [first, ...others] = pieces;
      let skip = DATA_FIELD.length;
      if (head(pieces, skip + 1).endsWith(" ")) skip += 1;
      // The field's name may straddle two pieces only when the first is tiny: cut it from the joined head.
      if (first.length >= skip) data.push([first.subarray(skip), ...others]);
      else data.push([joined(pieces).subarray(skip)]);
      return;
    }
    const text = decoder.decode(joined(pieces.length > 0 ? pieces : [new Uint8Array(0)]));
    if (text === "") {
      if (data.length > 0) {
        const lines = data;
        let decoded: string | null = null;
        dispatch({
          event: event || "message",
          data: () => (decoded ??= lines.map((piecesOfLine) => decoder.decode(joined(piecesOfLine))).join("\n")),
          end: (length) => decoder.decode(tail(lines[lines.length - 1], length)),
        });
      }
      event = "";
      data = [];
      return;
    }
    if (text.startsWith(":")) return;
    const colon = text.indexOf(":");
    const field = colon === -1 ? text : text.slice(0, colon);
    let value = colon === -1 ? "" : text.slice(colon + 1);
    if (value.startsWith(" ")) value = value.slice(1);
    if (field === "event") event = value;
    else if (field === "data") data.push([new TextEncoder().encode(value)]);
  };

  return (chunk: Uint8Array) => {
    let from = 0;
    for (let end = chunk.indexOf(LINE_FEED); end !== -1; end = chunk.indexOf(LINE_FEED, from)) {
      if (end > from) {
        line.push(chunk.subarray(from, end));
        lineLength += end - from;
      }
      from = end + 1;
      endLine();
    }
    if (from < chunk.length) {
      line.push(chunk.subarray(from));
      lineLength += chunk.length - from;
    }
  };
}
