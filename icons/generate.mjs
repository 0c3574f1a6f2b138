// Draws the application icon and writes every icon file the packager and the executable use:
// PNG images, the Windows icon group (icon.ico: 32-bit bitmaps, the largest as PNG) and the macOS icon
// container (icon.icns). Run with: node icons/generate.mjs
import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));

// Coverage of a rounded rectangle at a pixel centre, with a one-pixel soft edge.
function roundedRect(px, py, x0, y0, x1, y1, r) {
  const cx = Math.min(Math.max(px, x0 + r), x1 - r);
  const cy = Math.min(Math.max(py, y0 + r), y1 - r);
  const d = Math.hypot(px - cx, py - cy) - r;
  return Math.min(Math.max(0.5 - d, 0), 1);
}

function mix(a, b, t) {
  return a.map((v, i) => v + (b[i] - v) * t);
}

// The glyph: a dark rounded tile with a cyan-to-indigo glow, a bar near its foot and three
// application dots on the bar.
function draw(size) {
  const rgba = new Uint8Array(size * size * 4);
  const s = size / 64;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const px = (x + 0.5) / s;
      const py = (y + 0.5) / s;
      const tile = roundedRect(px, py, 2, 2, 62, 62, 14);
      let colour = mix([8, 47, 73], [49, 46, 129], py / 64);
      const bar = roundedRect(px, py, 9, 38, 55, 52, 7);
      colour = mix(colour, [224, 242, 254], bar * 0.9);
      for (const dx of [19, 32, 45]) {
        const dot = Math.min(Math.max(4.5 - Math.hypot(px - dx, py - 45) + 0.5, 0), 1);
        colour = mix(colour, [6, 182, 212], dot);
      }
      const top = Math.min(Math.max(4 - Math.hypot(px - 32, py - 22) + 0.5, 0), 1);
      colour = mix(colour, [52, 211, 153], top);
      const i = (y * size + x) * 4;
      rgba.set([...colour.map(Math.round), Math.round(tile * 255)], i);
    }
  }
  return rgba;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function png(size) {
  const rgba = draw(size);
  const raw = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    Buffer.from(rgba.buffer, y * size * 4, size * 4).copy(raw, y * (size * 4 + 1) + 1);
  }
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(raw, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// One 32-bit bitmap of the icon group (the 256-pixel image is stored as PNG, as usual): header, pixels bottom row first, then the mask.
function dib(size) {
  const rgba = draw(size);
  const header = Buffer.alloc(40);
  header.writeUInt32LE(40, 0);
  header.writeInt32LE(size, 4);
  header.writeInt32LE(size * 2, 8);
  header.writeUInt16LE(1, 12);
  header.writeUInt16LE(32, 14);
  const pixels = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const src = (y * size + x) * 4;
      const dst = ((size - 1 - y) * size + x) * 4;
      pixels.set([rgba[src + 2], rgba[src + 1], rgba[src], rgba[src + 3]], dst);
    }
  }
  const maskRow = Math.ceil(size / 32) * 4;
  return Buffer.concat([header, pixels, Buffer.alloc(maskRow * size)]);
}

function ico(sizes) {
  const images = sizes.map((size) => (size >= 256 ? png(size) : dib(size)));
  const directory = Buffer.alloc(6 + 16 * sizes.length);
  directory.writeUInt16LE(1, 2);
  directory.writeUInt16LE(sizes.length, 4);
  let offset = directory.length;
  sizes.forEach((size, i) => {
    const at = 6 + i * 16;
    directory[at] = size >= 256 ? 0 : size;
    directory[at + 1] = size >= 256 ? 0 : size;
    directory.writeUInt16LE(1, at + 4);
    directory.writeUInt16LE(32, at + 6);
    directory.writeUInt32LE(images[i].length, at + 8);
    directory.writeUInt32LE(offset, at + 12);
    offset += images[i].length;
  });
  return Buffer.concat([directory, ...images]);
}

function icns(entries) {
  const parts = entries.map(([type, size]) => {
    const data = png(size);
    const head = Buffer.alloc(8);
    head.write(type, 0, "ascii");
    head.writeUInt32BE(data.length + 8, 4);
    return Buffer.concat([head, data]);
  });
  const head = Buffer.alloc(8);
  head.write("icns", 0, "ascii");
  head.writeUInt32BE(8 + parts.reduce((n, p) => n + p.length, 0), 4);
  return Buffer.concat([head, ...parts]);
}

writeFileSync(join(here, "32x32.png"), png(32));
writeFileSync(join(here, "128x128.png"), png(128));
writeFileSync(join(here, "128x128@2x.png"), png(256));
writeFileSync(join(here, "icon.ico"), ico([32, 16, 24, 48, 64, 256]));
writeFileSync(join(here, "icon.icns"), icns([["ic07", 128], ["ic08", 256], ["ic09", 512]]));
