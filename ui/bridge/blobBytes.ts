/**
 * The bytes of a Blob, read a few megabytes at a time. The browser copies a Blob read whole into
 * the page in long stretches of the page's thread (over 100 ms for a library of screenshots), so
 * a large one is read a piece at a time and the page can answer and draw in between.
 */
export async function blobBytes(blob: Blob, piece = 4 << 20): Promise<Uint8Array> {
  if (blob.size <= piece) return new Uint8Array(await blob.arrayBuffer());
  const bytes = new Uint8Array(blob.size);
  for (let at = 0; at < blob.size; at += piece) {
    bytes.set(new Uint8Array(await blob.slice(at, at + piece).arrayBuffer()), at);
  }
  return bytes;
}
