// Makes a production of any size for the player, without rendering: Gates on a jittered grid, a movie
// from each Gate to each of its neighbours, up to three branches into the movies that leave where it ends
// (left, forward, right by their turn), a compact camera path file per movie and a small FLIC per movie.
// Usage: node make_production.mjs DIR [--movies N] [--frames N] [--no-movies] [--no-tracks]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// A FLIC made of the given frames, each a list of [sub-chunk type, body].
export function flicOf(width, height, msPerFrame, frames) {
  const chunk = ([type, body]) => {
    const b = Buffer.alloc(6 + body.length + (body.length % 2));
    b.writeUInt32LE(b.length, 0);
    b.writeUInt16LE(type, 4);
    body.copy(b, 6);
    return b;
  };
  const frame = (subs) => {
    const head = Buffer.alloc(16);
    const body = Buffer.concat(subs.map(chunk));
    head.writeUInt32LE(16 + body.length, 0);
    head.writeUInt16LE(0xf1fa, 4);
    head.writeUInt16LE(subs.length, 6);
    return Buffer.concat([head, body]);
  };
  const list = frames.map(frame);
  const header = Buffer.alloc(128);
  header.writeUInt32LE(128 + list.reduce((n, f) => n + f.length, 0), 0);
  header.writeUInt16LE(0xaf12, 4);
  header.writeUInt16LE(list.length, 6);
  header.writeUInt16LE(width, 8);
  header.writeUInt16LE(height, 10);
  header.writeUInt16LE(8, 12);
  header.writeUInt16LE(3, 14); // written whole
  header.writeUInt32LE(msPerFrame, 16);
  header.writeUInt16LE(1, 38); // pixel aspect
  header.writeUInt16LE(1, 40);
  header.writeUInt32LE(128, 80); // the first and the second frame
  header.writeUInt32LE(128 + list[0].length, 84);
  return Buffer.concat([header, ...list]);
}

// A palette chunk's body: one packet of all 256 colours.
export function flicPalette(shift = 0) {
  const palette = Buffer.alloc(4 + 768);
  palette.writeUInt16LE(1, 0);
  for (let i = 0; i < 256; i++) palette.set([(i * 7 + shift) & 255, (i * 13) & 255, 255 - i], 4 + 3 * i);
  return palette;
}

// A FLIC of `frames` frames (each copied whole, a palette first) that moves a gradient by `shift`.
export function makeFlic(width, height, frames, msPerFrame, shift = 0) {
  const pixels = (k) => {
    const p = Buffer.alloc(width * height);
    for (let i = 0; i < p.length; i++) p[i] = ((i % width) + k * 3 + shift) & 255;
    return p;
  };
  return flicOf(width, height, msPerFrame, Array.from({ length: frames },
    (_, k) => (k === 0 ? [[4, flicPalette(shift)], [16, pixels(k)]] : [[16, pixels(k)]])));
}

// An uncompressed 24-bit AVI of `frames` frames.
export function makeAvi(width, height, frames, msPerFrame, shift = 0) {
  const stride = (width * 3 + 3) & ~3;
  const chunk = (code, body) => {
    const b = Buffer.alloc(8 + body.length + (body.length % 2));
    b.write(code, 0, 'latin1');
    b.writeUInt32LE(body.length, 4);
    body.copy(b, 8);
    return b;
  };
  const list = (type, parts) => chunk('LIST', Buffer.concat([Buffer.from(type, 'latin1'), ...parts]));
  const avih = Buffer.alloc(56);
  avih.writeUInt32LE(msPerFrame * 1000, 0);
  avih.writeUInt32LE(frames, 16);
  avih.writeUInt32LE(1, 24);
  avih.writeUInt32LE(width, 32);
  avih.writeUInt32LE(height, 36);
  const strh = Buffer.alloc(56);
  strh.write('vids', 0, 'latin1');
  strh.writeUInt32LE(msPerFrame, 20);
  strh.writeUInt32LE(1000, 24);
  strh.writeUInt32LE(frames, 32);
  const strf = Buffer.alloc(40);
  strf.writeUInt32LE(40, 0);
  strf.writeInt32LE(width, 4);
  strf.writeInt32LE(height, 8);
  strf.writeUInt16LE(1, 12);
  strf.writeUInt16LE(24, 14);
  strf.writeUInt32LE(stride * height, 20);
  const body = [];
  for (let k = 0; k < frames; k++) {
    const f = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++) f.set([(x * 4 + k * 9 + shift) & 255, (y * 4) & 255, (shift * 37) & 255], y * stride + 3 * x);
    body.push(chunk('00db', f));
  }
  const riff = Buffer.concat([Buffer.from('AVI ', 'latin1'),
    list('hdrl', [chunk('avih', avih), list('strl', [chunk('strh', strh), chunk('strf', strf)])]), list('movi', body)]);
  const head = Buffer.alloc(8);
  head.write('RIFF', 0, 'latin1');
  head.writeUInt32LE(riff.length, 4);
  return Buffer.concat([head, riff]);
}

const id = (a, b) => `${String(a).padStart(3, '0')}r${String(b).padStart(3, '0')}`;

// Writes the production; returns { movies, lines } (identifiers in path list order).
export function makeProduction(dir, { movies: wanted = 5000, frames = 24, withMovies = true, withTracks = true } = {}) {
  // Gates 0..899 on a grid, each joined to its eight neighbours: a grid of 30 x 30 gives up to 6 844 movies.
  const side = 30;
  const gates = [];
  let r = 12345;
  const jitter = () => ((r = (Math.imul(r, 1103515245) + 12345) >>> 0) / 2 ** 32 - 0.5) * 30;
  for (let g = 0; g < side * side; g++) gates.push({ x: (g % side) * 100 + jitter(), y: Math.floor(g / side) * 100 + jitter() });
  const edges = [];
  for (let g = 0; g < gates.length; g++) {
    const gx = g % side;
    const gy = Math.floor(g / side);
    for (const [dx, dy] of [[1, 0], [0, 1], [-1, 0], [0, -1], [1, 1], [-1, 1], [-1, -1], [1, -1]]) {
      const x = gx + dx;
      const y = gy + dy;
      if (x >= 0 && y >= 0 && x < side && y < side) edges.push([g, y * side + x]);
    }
  }
  const kept = edges.slice(0, Math.min(wanted, edges.length));
  const leaving = new Map();
  for (const e of kept) (leaving.get(e[0]) ?? leaving.set(e[0], []).get(e[0])).push(e);
  const heading = ([a, b]) => Math.atan2(gates[b].y - gates[a].y, gates[b].x - gates[a].x);
  const lines = [];
  kept.forEach((e, n) => {
    const h = heading(e);
    // Within 90 degrees of the way the movie ends, the sharpest turns to either side and the straightest.
    const ahead = (leaving.get(e[1]) ?? []).map((x) => ({ x, turn: Math.atan2(Math.sin(heading(x) - h), Math.cos(heading(x) - h)) }))
      .filter((c) => Math.abs(c.turn) < Math.PI / 2).sort((p, q) => q.turn - p.turn);
    const pick = ahead.length <= 3 ? ahead : [ahead[0], ahead.reduce((p, q) => (Math.abs(q.turn) < Math.abs(p.turn) ? q : p)), ahead[ahead.length - 1]];
    const ids = pick.map((c) => id(...c.x));
    let branches;
    if (ids.length === 0) branches = 'Exit Exit Exit 1 100 Exit';
    else if (ids.length === 1) branches = `${ids[0]} ${ids[0]} ${ids[0]} 1 100 ${ids[0]}`;
    else if (ids.length === 2) branches = `${ids[0]} ${ids[0]} ${ids[1]} 2 50 ${ids[0]} 50 ${ids[1]}`;
    else branches = `${ids[0]} ${ids[1]} ${ids[2]} 3 33 ${ids[0]} 34 ${ids[1]} 33 ${ids[2]}`;
    lines.push(`${String(n + 1).padStart(4)} ${id(...e)} ${String(frames - 1).padStart(5)} +* +* N ${branches}`);
  });
  fs.mkdirSync(path.join(dir, 'Img'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'C18'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'PathList.TXT'), `${String(lines.length).padEnd(20)}; total number of cameras/movies \n\n${lines.join('\n')}\n`);
  // One movie file under every name, linked where the file system allows.
  const first = path.join(dir, 'Img', `${id(...kept[0])}.flc`);
  if (withMovies) fs.writeFileSync(first, makeFlic(32, 24, frames, 20));
  for (const e of kept) {
    const name = id(...e);
    const file = path.join(dir, 'Img', `${name}.flc`);
    if (withMovies && file !== first) {
      try {
        fs.linkSync(first, file);
      } catch {
        fs.copyFileSync(first, file);
      }
    }
    if (!withTracks) continue;
    const a = gates[e[0]];
    const b = gates[e[1]];
    const track = Buffer.alloc(18 * frames);
    for (let k = 0; k < frames; k++) {
      const t = k / (frames - 1);
      // A slight bow, so that the two directions of a street lie apart.
      const bow = Math.sin(Math.PI * t) * 8;
      const nx = -(b.y - a.y) / 100;
      const ny = (b.x - a.x) / 100;
      track.writeFloatLE(a.x + (b.x - a.x) * t + nx * bow, 18 * k);
      track.writeFloatLE(a.y + (b.y - a.y) * t + ny * bow, 18 * k + 4);
      track.writeFloatLE(5, 18 * k + 8);
    }
    fs.writeFileSync(path.join(dir, 'C18', `${name}.C18`), track);
  }
  return { movies: kept.map((e) => id(...e)), lines: lines.length };
}

// A path list of `count` lines and no files: movies between any two numbers, each with three branches.
export function makeLongPathList(dir, count) {
  const lines = [];
  for (let n = 0; n < count; n++) {
    const a = n % 1000;
    const b = Math.floor(n / 1000) % 1000;
    const next = (k) => id(b, Math.floor((n + k * 7919) / 1000) % 1000);
    lines.push(`${String(n + 1).padStart(4)} ${id(a, b)} ${String(40).padStart(5)} +* +* N ${next(1)} ${next(2)} ${next(3)} 3 33 ${next(1)} 34 ${next(2)} 33 ${next(3)}`);
  }
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'PathList.TXT'), `${String(count).padEnd(20)}; total number of cameras/movies \n\n${lines.join('\n')}\n`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const dir = args.find((a) => !a.startsWith('--') && args[args.indexOf(a) - 1] !== '--movies' && args[args.indexOf(a) - 1] !== '--frames');
  if (!dir) {
    console.error('usage: node make_production.mjs DIR [--movies N] [--frames N] [--no-movies] [--no-tracks]');
    process.exit(2);
  }
  const number = (flag, fallback) => (args.includes(flag) ? Number(args[args.indexOf(flag) + 1]) : fallback);
  const made = makeProduction(dir, { movies: number('--movies', 5000), frames: number('--frames', 24),
    withMovies: !args.includes('--no-movies'), withTracks: !args.includes('--no-tracks') });
  console.log(`${dir}: ${made.lines} movies`);
}
