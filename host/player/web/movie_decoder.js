// The movies of a production, decoded in the page: FLIC (.flc, .fli: palettes, byte run, both line
// deltas, black and copied frames; the ring frame that leads back to the first is not shown) and
// uncompressed AVI (8-bit palettised and 24-bit). The reader is strict: a file cut short, with bytes after
// its end or with packets that run past a line is refused with the reason.

class MovieError extends Error {}
const fail = (text) => {
  throw new MovieError(text);
};

const u16 = (b, at) => b[at] | (b[at + 1] << 8);
const u32 = (b, at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
const s8 = (v) => (v << 24) >> 24;
const fourcc = (b, at) => String.fromCharCode(b[at], b[at + 1], b[at + 2], b[at + 3]);

// A bounded forward reader over bytes [start, end).
class Reader {
  constructor(bytes, start, end) {
    this.b = bytes;
    this.at = start;
    this.end = end;
  }
  need(n, what) {
    if (n > this.end - this.at) fail(`${what} is cut short`);
  }
  u8(what) {
    this.need(1, what);
    return this.b[this.at++];
  }
  u16(what) {
    this.need(2, what);
    const v = u16(this.b, this.at);
    this.at += 2;
    return v;
  }
}

const FRAME_CHUNK = 0xf1fa;

function decodePalette(r, sixBits, palette) {
  const what = 'a palette chunk';
  const packets = r.u16(what);
  let index = 0;
  for (let p = 0; p < packets; p++) {
    index += r.u8(what);
    let count = r.u8(what);
    if (count === 0) count = 256;
    if (index + count > 256) fail('a palette chunk sets colours past the 256th');
    for (let k = 0; k < count; k++) {
      const rgb = [r.u8(what), r.u8(what), r.u8(what)];
      if (sixBits) {
        for (let c = 0; c < 3; c++) {
          if (rgb[c] > 63) fail('a 64-level palette holds a value above 63');
          rgb[c] = (rgb[c] << 2) | (rgb[c] >> 4); // 0-63 spread over 0-255
        }
      }
      palette[index++] = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    }
  }
}

function decodeByteRun(r, c) {
  const what = 'a byte run chunk';
  for (let y = 0; y < c.height; y++) {
    const line = y * c.width;
    r.u8(what); // the packet count, which readers go without: the width ends the line
    let x = 0;
    while (x < c.width) {
      const n = s8(r.u8(what));
      if (n > 0) {
        if (x + n > c.width) fail('a byte run packet runs past its line');
        c.pixels.fill(r.u8(what), line + x, line + x + n);
        x += n;
      } else if (n < 0) {
        if (x - n > c.width) fail('a byte run packet runs past its line');
        r.need(-n, what);
        c.pixels.set(r.b.subarray(r.at, r.at - n), line + x);
        r.at -= n;
        x -= n;
      } else {
        fail('a byte run packet of count 0');
      }
    }
  }
}

function decodeFliDelta(r, c) {
  const what = 'a line delta chunk';
  const first = r.u16(what);
  const lines = r.u16(what);
  if (first + lines > c.height) fail('a line delta changes lines below the frame');
  for (let y = first; y < first + lines; y++) {
    const line = y * c.width;
    const packets = r.u8(what);
    let x = 0;
    for (let p = 0; p < packets; p++) {
      x += r.u8(what);
      const n = s8(r.u8(what));
      const count = Math.abs(n);
      if (x + count > c.width) fail('a line delta packet runs past its line');
      if (n > 0) {
        r.need(n, what);
        c.pixels.set(r.b.subarray(r.at, r.at + n), line + x);
        r.at += n;
      } else {
        c.pixels.fill(r.u8(what), line + x, line + x + count);
      }
      x += count;
    }
  }
}

function decodeFlcDelta(r, c) {
  const what = 'a line delta chunk';
  let lines = r.u16(what);
  let y = 0;
  while (lines > 0) {
    const op = r.u16(what);
    if ((op & 0xc000) === 0xc000) {
      y += 0x10000 - op; // skip that many lines
      continue;
    }
    if (y >= c.height) fail('a line delta changes lines below the frame');
    const line = y * c.width;
    if ((op & 0xc000) === 0x8000) {
      c.pixels[line + c.width - 1] = op & 0xff;
      continue; // the packet count of the same line follows
    }
    if ((op & 0xc000) === 0x4000) fail('a line delta holds an opcode of no meaning');
    let x = 0;
    for (let p = 0; p < op; p++) {
      x += r.u8(what);
      const n = s8(r.u8(what));
      const words = Math.abs(n);
      if (x + 2 * words > c.width) fail('a line delta packet runs past its line');
      if (n > 0) {
        r.need(2 * words, what);
        c.pixels.set(r.b.subarray(r.at, r.at + 2 * words), line + x);
        r.at += 2 * words;
      } else {
        const a = r.u8(what);
        const b = r.u8(what);
        for (let k = 0; k < words; k++) {
          c.pixels[line + x + 2 * k] = a;
          c.pixels[line + x + 2 * k + 1] = b;
        }
      }
      x += 2 * words;
    }
    y++;
    lines--;
  }
}

function decodeSubChunk(type, r, fli, c) {
  switch (type) {
    case 4: return decodePalette(r, false, c.palette);
    case 11: return decodePalette(r, true, c.palette);
    case 15: return decodeByteRun(r, c);
    case 7:
      if (fli) fail('a .flc line delta in a .fli movie');
      return decodeFlcDelta(r, c);
    case 12: return decodeFliDelta(r, c);
    case 13: return c.pixels.fill(0);
    case 16:
      r.need(c.pixels.length, 'a copied frame');
      c.pixels.set(r.b.subarray(r.at, r.at + c.pixels.length));
      return undefined;
    default: return undefined; // thumbnails and chunks of other programs say nothing about the picture
  }
}

// Applies frame chunk `index` (its byte offset) to the canvas.
function applyFlicFrame(bytes, at, fli, c, index) {
  const size = u32(bytes, at);
  const subChunks = u16(bytes, at + 6);
  const end = at + size;
  let sub = at + 16;
  for (let s = 0; s < subChunks; s++) {
    if (end - sub < 6) fail(`frame ${index + 1} is cut short`);
    const subSize = u32(bytes, sub);
    if (subSize < 6 || subSize > end - sub) fail(`a chunk of frame ${index + 1} runs past its frame`);
    try {
      decodeSubChunk(u16(bytes, sub + 4), new Reader(bytes, sub + 6, sub + subSize), fli, c);
    } catch (e) {
      if (e instanceof MovieError) fail(`frame ${index + 1}: ${e.message}`);
      throw e;
    }
    sub += subSize;
  }
}

function flicCanvasToRgba(c, rgba) {
  const { pixels, palette } = c;
  for (let i = 0, o = 0; i < pixels.length; i++, o += 4) {
    const colour = palette[pixels[i]];
    rgba[o] = colour & 0xff;
    rgba[o + 1] = (colour >> 8) & 0xff;
    rgba[o + 2] = (colour >> 16) & 0xff;
    rgba[o + 3] = 255;
  }
}

function openFlic(bytes, checked) {
  const size = bytes.length;
  if (size < 128) fail('shorter than a FLIC header');
  const fli = u16(bytes, 4) === 0xaf11;
  if (u32(bytes, 0) !== size) fail(`the header gives the file ${u32(bytes, 0)} bytes, it has ${size}`);
  const frames = u16(bytes, 6);
  const width = u16(bytes, 8);
  const height = u16(bytes, 10);
  const depth = u16(bytes, 12);
  if (depth !== 8 && !(fli && depth === 0)) fail('not an 8-bit FLIC');
  if (width < 1 || height < 1 || width > 4096 || height > 4096) fail('a FLIC is 1 to 4096 pixels wide and high');
  if (frames < 1) fail('the header counts no frame');
  const speed = u32(bytes, 16);
  // A speed of 0 is taken as the common default of 5/70 s.
  // A .flc counts whole milliseconds: 33 stands for a thirtieth of a second, so that such frames keep step
  // with the display (two refreshes at 60 Hz each) and the movie lasts as long as it was rendered to.
  const rate = Math.round(1000 / (speed || 71));
  const ms = fli ? ((speed || 5) * 1000) / 70 : Math.abs(1000 / rate - (speed || 71)) < 0.5 ? 1000 / rate : speed || 71;
  let pixelAspect = 1;
  if (!fli && u16(bytes, 38) && u16(bytes, 40)) pixelAspect = u16(bytes, 40) / u16(bytes, 38);

  const offsets = [];
  let at = 128;
  while (at < size) {
    if (size - at < 6) fail(`a chunk header is cut short at byte ${at}`);
    const chunkSize = u32(bytes, at);
    if (chunkSize < 6 || chunkSize > size - at) fail(`the chunk at byte ${at} runs past the end of the file`);
    if (u16(bytes, at + 4) === FRAME_CHUNK) {
      if (chunkSize < 16) fail('a frame chunk shorter than its header');
      if (offsets.length > frames) fail('more frames than the header counts and the ring frame');
      offsets.push(at);
    }
    at += chunkSize;
  }
  if (offsets.length < frames) fail(`the header counts ${frames} frames, the file holds ${offsets.length}`);

  const newCanvas = () => ({ width, height, pixels: new Uint8Array(width * height), palette: new Uint32Array(256) });
  // Every frame is decoded once now (unless that was done already, off the page's thread), so that a movie
  // that cannot be decoded is known before it plays.
  if (!checked) {
    const check = newCanvas();
    offsets.forEach((o, i) => applyFlicFrame(bytes, o, fli, check, i));
  }

  let canvas = newCanvas();
  let next = 0; // the frame the canvas is ready for
  return {
    type: fli ? 'fli' : 'flc', width, height, frames, ms, pixelAspect, ringFrame: offsets.length === frames + 1, bytes: size,
    // RGBA of frame i; frames are built one after the other, so going back starts again from the first.
    frame(i, rgba = new Uint8ClampedArray(width * height * 4)) {
      if (i < next - 1 || next === 0) {
        canvas = newCanvas();
        next = 0;
      }
      while (next <= i) applyFlicFrame(bytes, offsets[next], fli, canvas, next++);
      flicCanvasToRgba(canvas, rgba);
      return rgba;
    },
  };
}

function riffChunks(bytes, start, end) {
  const chunks = [];
  let at = start;
  while (at < end) {
    if (end - at < 8) fail('a chunk runs past its list');
    const size = u32(bytes, at + 4);
    if (size > end - at - 8) fail('a chunk runs past its list');
    chunks.push({ code: fourcc(bytes, at), start: at + 8, size });
    at += 8 + size + (size % 2);
  }
  return chunks;
}

const isList = (bytes, c, type) => c.code === 'LIST' && c.size >= 4 && fourcc(bytes, c.start) === type;

function collectFrames(bytes, start, end, frames) {
  for (const c of riffChunks(bytes, start, end)) {
    if (isList(bytes, c, 'rec ')) collectFrames(bytes, c.start + 4, c.start + c.size, frames);
    else if (c.code === '00db' || c.code === '00dc') frames.push(c);
  }
}

function openAvi(bytes) {
  const size = bytes.length;
  if (size < 12 || fourcc(bytes, 8) !== 'AVI ') fail('not an AVI file');
  if (u32(bytes, 4) + 8 !== size) fail(`the RIFF header gives the file ${u32(bytes, 4) + 8} bytes, it has ${size}`);
  const top = riffChunks(bytes, 12, size);
  const hdrlChunk = top.find((c) => isList(bytes, c, 'hdrl'));
  const movi = top.find((c) => isList(bytes, c, 'movi'));
  const hdrl = hdrlChunk ? riffChunks(bytes, hdrlChunk.start + 4, hdrlChunk.start + hdrlChunk.size) : [];
  const avih = hdrl.find((c) => c.code === 'avih');
  const strlChunk = hdrl.find((c) => isList(bytes, c, 'strl'));
  const strl = strlChunk ? riffChunks(bytes, strlChunk.start + 4, strlChunk.start + strlChunk.size) : [];
  const strh = strl.find((c) => c.code === 'strh');
  const strf = strl.find((c) => c.code === 'strf');
  if (!avih || avih.size < 40 || !strh || strh.size < 32 || !strf || strf.size < 40 || !movi)
    fail('the AVI lacks its main header, stream headers or frames');
  if (fourcc(bytes, strh.start) !== 'vids') fail("the AVI's first stream is no video");
  const bih = strf.start;
  const bihSize = u32(bytes, bih);
  const width = u32(bytes, bih + 4) | 0;
  const height = u32(bytes, bih + 8) | 0;
  const bits = u16(bytes, bih + 14);
  if (u32(bytes, bih + 16) !== 0) fail('the AVI is compressed; only uncompressed frames are played');
  if (bits !== 8 && bits !== 24) fail(`the AVI has ${bits} bits per pixel, not 8 or 24`);
  const rows = Math.abs(height);
  if (width < 1 || rows < 1 || width > 32768 || rows > 32768) fail('an AVI is 1 to 32768 pixels wide and high');
  const palette = new Uint32Array(256);
  if (bits === 8) {
    let used = u32(bytes, bih + 32);
    if (used === 0 || used > 256) used = 256;
    if (bihSize < 40 || bihSize > strf.size || Math.floor((strf.size - bihSize) / 4) < used)
      fail("the AVI's palette is cut short");
    for (let i = 0; i < used; i++) {
      const e = bih + bihSize + 4 * i;
      palette[i] = bytes[e + 2] | (bytes[e + 1] << 8) | (bytes[e] << 16);
    }
  }
  const scale = u32(bytes, strh.start + 20);
  const rate = u32(bytes, strh.start + 24);
  const micro = u32(bytes, avih.start);
  let ms;
  if (scale && rate) ms = (1000 * scale) / rate;
  else if (micro) ms = micro / 1000;
  else fail('the AVI has no frame rate');

  const frames = [];
  collectFrames(bytes, movi.start + 4, movi.start + movi.size, frames);
  if (frames.length === 0) fail('the AVI holds no frame');
  const total = u32(bytes, avih.start + 16);
  if (total !== frames.length) fail(`the header counts ${total} frames, the file holds ${frames.length}`);
  const stride = (width * (bits / 8) + 3) & ~3;
  frames.forEach((c, f) => {
    if (!(c.size === 0 && f > 0) && c.size < stride * rows) fail(`frame ${f + 1} is cut short`);
  });
  // A dropped frame (no bytes) repeats the one before.
  const source = frames.map((c, f) => {
    let k = f;
    while (frames[k].size === 0) k--;
    return frames[k];
  });
  return {
    type: 'avi', width, height: rows, frames: frames.length, ms, pixelAspect: 1, ringFrame: false, bytes: size,
    frame(i, rgba = new Uint8ClampedArray(width * rows * 4)) {
      const c = source[i];
      for (let y = 0; y < rows; y++) {
        const row = c.start + stride * (height > 0 ? rows - 1 - y : y);
        let o = y * width * 4;
        for (let x = 0; x < width; x++, o += 4) {
          if (bits === 8) {
            const colour = palette[bytes[row + x]];
            rgba[o] = colour & 0xff;
            rgba[o + 1] = (colour >> 8) & 0xff;
            rgba[o + 2] = (colour >> 16) & 0xff;
          } else {
            rgba[o] = bytes[row + 3 * x + 2];
            rgba[o + 1] = bytes[row + 3 * x + 1];
            rgba[o + 2] = bytes[row + 3 * x];
          }
          rgba[o + 3] = 255;
        }
      }
      return rgba;
    },
  };
}

// { movie } with type, width, height, frames (those shown), ms (per frame), pixelAspect (a pixel's width
// over its height), ringFrame, bytes (the file's size) and frame(i[, rgba]); or { error } saying why the bytes are no movie.
// `checked`: these very bytes were opened before without an error, so the frames need no decoding now.
export function openMovie(buffer, checked = false) {
  const bytes = new Uint8Array(buffer);
  try {
    if (bytes.length >= 4 && fourcc(bytes, 0) === 'RIFF') return { movie: openAvi(bytes) };
    if (bytes.length >= 6 && (u16(bytes, 4) === 0xaf12 || u16(bytes, 4) === 0xaf11)) return { movie: openFlic(bytes, checked) };
    return { error: 'neither a FLIC nor an AVI movie' };
  } catch (e) {
    if (e instanceof MovieError) return { error: e.message };
    throw e;
  }
}
