'use strict';
// Draws the application icon (a white playing card with a green count token
// on a dark slate tile) at every size the platforms ask for, and writes the
// PNG files and the Windows icon group. Run by hand when the artwork changes:
//   node packaging/make-icons.js
// The outputs are checked in, so a build needs nothing but the files.
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const SIZES = [16, 24, 32, 48, 64, 256];
const OUT = path.join(__dirname, 'icons');

const SLATE = [15, 23, 42];
const EDGE = [51, 65, 85];
const CARD = [248, 250, 252];
const RED = [239, 68, 68];
const GREEN = [34, 197, 94];
const DARK_GREEN = [6, 36, 15];

// Signed distance to a rounded box centred at (cx, cy) with half sizes hw, hh.
function roundedBox(x, y, cx, cy, hw, hh, r) {
  const qx = Math.abs(x - cx) - hw + r;
  const qy = Math.abs(y - cy) - hh + r;
  const outside = Math.hypot(Math.max(qx, 0), Math.max(qy, 0));
  return outside + Math.min(Math.max(qx, qy), 0) - r;
}

function circle(x, y, cx, cy, r) {
  return Math.hypot(x - cx, y - cy) - r;
}

// Colour of the artwork at a point of the unit square, or null outside it.
function paint(x, y) {
  if (roundedBox(x, y, 0.5, 0.5, 0.5, 0.5, 0.2) > 0) return null;
  let colour = roundedBox(x, y, 0.5, 0.5, 0.5, 0.5, 0.2) > -0.025 ? EDGE : SLATE;
  if (roundedBox(x, y, 0.44, 0.46, 0.25, 0.33, 0.06) <= 0) {
    colour = CARD;
    // A red diamond in the card's middle.
    if (Math.abs(x - 0.44) / 0.12 + Math.abs(y - 0.44) / 0.17 <= 1) colour = RED;
  }
  // The count token, overlapping the card's lower right corner.
  const token = circle(x, y, 0.7, 0.72, 0.19);
  if (token <= 0) {
    colour = token > -0.03 ? SLATE : GREEN;
    const plusBar = (a, b) => Math.abs(a - 0.7) <= 0.025 + 0 && Math.abs(b - 0.72) <= 0.1;
    if (token <= -0.03 && (plusBar(x, y) || plusBar(y - 0.02, x + 0.02))) colour = DARK_GREEN;
  }
  return colour;
}

// RGBA pixels, each the average of an 8 x 8 grid of samples (anti-aliasing).
function render(size) {
  const samples = 8;
  const pixels = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const c = paint((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size);
          if (c) {
            r += c[0];
            g += c[1];
            b += c[2];
            a += 1;
          }
        }
      }
      const o = (py * size + px) * 4;
      if (a > 0) {
        pixels[o] = Math.round(r / a);
        pixels[o + 1] = Math.round(g / a);
        pixels[o + 2] = Math.round(b / a);
      }
      pixels[o + 3] = Math.round((255 * a) / (samples * samples));
    }
  }
  return pixels;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function png(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bit depth
  header[9] = 6; // RGBA
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    pixels.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// An icon group of 32-bit images, each stored as PNG.
function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, data }, i) => {
    const e = 6 + 16 * i;
    header[e] = size >= 256 ? 0 : size;
    header[e + 1] = size >= 256 ? 0 : size;
    header.writeUInt16LE(1, e + 4); // planes
    header.writeUInt16LE(32, e + 6); // bits per pixel
    header.writeUInt32LE(data.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += data.length;
  });
  return Buffer.concat([header, ...images.map((image) => image.data)]);
}

fs.mkdirSync(OUT, { recursive: true });
const images = SIZES.map((size) => ({ size, data: png(size, render(size)) }));
for (const { size, data } of images) fs.writeFileSync(path.join(OUT, `icon-${size}.png`), data);
fs.writeFileSync(path.join(OUT, 'blackjack-quorvel.ico'), ico(images));
