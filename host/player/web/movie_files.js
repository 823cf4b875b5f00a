// Where each movie's file is and what it takes to hold it: the names the server lists in Img (any case,
// any extension a movie source reads), and a cache of fetched and opened movies kept within a budget of
// bytes, the movies the tour needs next kept whatever it costs.
import { isMovieIdentifier, movieKey } from './path_list.js';
import { openMovie } from './movie_decoder.js';
import { readTrack } from './camera_tracks.js';

// What the worker does for the page: fetches a file and makes sure of it, a movie by decoding every frame
// once ({ buffer } handed back), a camera path file by reading its track ({ track }); { status } when the
// server has no such file, { failed } without an answer, { error } when the bytes are not what they should be.
export async function answerFetch({ url, track }) {
  const got = await fetchBytes(url);
  if (!got.buffer) return got;
  if (track) {
    const read = readTrack(got.buffer, track);
    return read.error ? { error: read.error } : { track: read.track };
  }
  const opened = openMovie(got.buffer);
  return opened.error ? { error: opened.error } : { buffer: got.buffer };
}

// Asks the worker when the browser allows one, else does the same on the page's thread.
let worker = null;
const waiting = new Map();
let asked = 0;
export function fetchOffThread(request) {
  if (worker === null) {
    try {
      worker = new Worker(new URL('./movie_worker.js', import.meta.url), { type: 'module' });
      worker.onmessage = ({ data }) => {
        waiting.get(data.id)?.(data);
        waiting.delete(data.id);
      };
    } catch {
      worker = false;
    }
  }
  if (!worker) return answerFetch(request);
  const id = ++asked;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    worker.postMessage({ id, ...request });
  });
}

// The kinds of movie file the page can play. A source's load(url) fetches a file and makes a movie of it
// { type, width, height, frames, ms, pixelAspect, bytes (what it holds), frame(i[, rgba]) }: it answers
// { movie }, { status } (no such file), { failed } (no answer) or { error } (why it is no movie). Another
// kind of movie (one the browser decodes itself, say) is added with addMovieSource before the tour starts.
const sources = [{
  extensions: ['flc', 'fli', 'avi'],
  load: async (url) => {
    const got = await fetchOffThread({ url });
    return got.buffer ? openMovie(got.buffer, true) : got;
  },
}];

// After those before it: of two files of one movie, the first kind listed plays, as check-paths takes it.
export function addMovieSource(source) {
  sources.push(source);
}

const sourceOf = (extension) => sources.find((s) => s.extensions.includes(extension.toLowerCase()));
const extensionOf = (name) => (name.includes('.') ? name.slice(name.lastIndexOf('.') + 1) : '');

// key -> the file name in Img, from the folder's listing. Two files of one movie: the one whose name is
// the identifier as the line writes it wins, then the first extension a source lists.
export function indexMovieFiles(names, idOf = (key) => key) {
  const files = new Map();
  const rank = (name, key) => {
    const ext = extensionOf(name).toLowerCase();
    const order = sources.flatMap((s) => s.extensions).indexOf(ext);
    return (name.slice(0, 7) === idOf(key) ? 0 : 100) + order;
  };
  for (const name of names) {
    const base = name.slice(0, name.length - extensionOf(name).length - 1);
    if (!isMovieIdentifier(base) || !sourceOf(extensionOf(name))) continue;
    const key = movieKey(base);
    const had = files.get(key);
    if (!had || rank(name, key) < rank(had, key)) files.set(key, name);
  }
  return files;
}

// The names of the movie files in Img as the server lists them, or null when it gives no listing (a plain
// static server): then each movie is looked for under the names a renderer writes.
export async function listMovieFiles() {
  try {
    const response = await fetch('/movies.json', { cache: 'no-store' });
    if (!response.ok) return null;
    const { movies } = await response.json();
    if (!Array.isArray(movies) || !movies.every((n) => typeof n === 'string')) return null;
    return movies.filter((n) => n.startsWith('Img/')).map((n) => n.slice(4));
  } catch {
    return null;
  }
}

async function fetchBytes(url) {
  try {
    const response = await fetch(url, { cache: 'no-store' });
    return response.ok ? { buffer: await response.arrayBuffer() } : { status: response.status };
  } catch (e) {
    return { failed: e.message };
  }
}

// Fetches and opens a movie: by its listed name when there is a listing, else by trying the names a
// renderer writes. { movie, file, note } or { error, missing } (missing: no file at all); note says how
// the movie's length differs from its line's.
export async function fetchMovie(line, files) {
  if (line.frames <= 0) return { error: `its frame count is ${line.frames}: it is not rendered`, missing: true };
  const names = files ? [files.get(line.key)].filter(Boolean)
    : [...new Set([line.id, line.key].flatMap((id) => sources.flatMap((s) => s.extensions).map((e) => `${id}.${e}`)))];
  if (names.length === 0) return { error: `Img holds no movie file ${line.id}.*`, missing: true };
  for (const name of names) {
    const got = await sourceOf(extensionOf(name)).load(`/project/Img/${encodeURIComponent(name)}`);
    if (got.failed) return { error: `Img/${name} cannot be fetched: ${got.failed}` };
    if (got.status) continue;
    if (got.error) return { error: `Img/${name} cannot be decoded: ${got.error}`, file: `Img/${name}` };
    // It plays, but as check-paths does, the page names a length other than its line's.
    const made = line.frames + 1;
    const note = got.movie.frames === made ? undefined
      : `Img/${name} holds ${got.movie.frames} frames; the frame count ${line.frames} makes ${made}`;
    return { movie: got.movie, file: `Img/${name}`, note };
  }
  return { error: `no movie file for ${line.id} (Img/${line.id}.flc, .fli, .avi, .mp4 or .webm)`, missing: true };
}

// What a movie holds while kept: its file, its first frame made ready, the decoder's own picture.
export function bytesHeld(movie) {
  const pixels = movie.width * movie.height;
  return (movie.bytes ?? 0) + pixels * 4 + pixels * 2;
}

// Movies fetched and opened, each once while kept. `release()` lets go of every movie outside `keep()`
// (the ones playing, ahead and behind) as far as the budget requires, the least recently wanted first.
export class MovieCache {
  constructor(load, budgetBytes, keep) {
    this.load = load; // key -> promise of { movie } or { error }
    this.keep = keep; // () -> the keys kept whatever the budget
    this.budget = budgetBytes;
    this.entries = new Map(); // key -> { promise, result, bytes, used }
    this.clock = 0;
    this.released = 0;
  }

  get(key) {
    let entry = this.entries.get(key);
    if (!entry) {
      entry = { promise: null, result: null, bytes: 0, used: 0 };
      entry.promise = this.load(key).then((result) => {
        entry.result = result;
        entry.bytes = result.movie ? bytesHeld(result.movie) : 0;
        this.release();
        return result;
      });
      this.entries.set(key, entry);
    }
    entry.used = ++this.clock;
    return entry.promise;
  }

  ready(key) {
    return this.entries.get(key)?.result ?? null;
  }

  get bytes() {
    let sum = 0;
    for (const e of this.entries.values()) sum += e.bytes;
    return sum;
  }

  release() {
    const keep = this.keep();
    const others = [...this.entries].filter(([key, e]) => !keep.has(key) && e.result).sort((a, b) => a[1].used - b[1].used);
    let total = this.bytes;
    for (const [key, e] of others) {
      if (total <= this.budget && e.bytes > 0) break;
      // A movie that could not be played holds nothing; what it said is kept by the player.
      total -= e.bytes;
      this.entries.delete(key);
      if (e.bytes > 0) this.released++;
    }
  }
}
