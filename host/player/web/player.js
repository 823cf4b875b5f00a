// The branching player: plays the production's movies one after the other as PathList.TXT links them,
// and at each movie's end takes the branch the viewer chose, or one by the line's shares.
import { readPathList } from './path_list.js';
import { openMovie } from './movie_decoder.js';
import { drawBranchMap, markBranchMap } from './branch_map.js';

const params = new URLSearchParams(location.search);
// The choices the player makes itself come from a seeded generator, so that a run can be repeated.
const seed = params.has('seed') ? Number(params.get('seed')) >>> 0 : (Math.random() * 2 ** 32) >>> 0;
const waitMs = params.has('wait') ? Math.max(0, Number(params.get('wait'))) : 4000;
const SIDES = ['left', 'forward', 'right'];
const KEYS = { ArrowLeft: 'left', ArrowUp: 'forward', ArrowRight: 'right' };

function seededRandom(a) {
  return () => {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = seededRandom(seed);

const $ = (id) => document.getElementById(id);
const screen = $('screen');
const context = screen.getContext('2d');

const graph = {
  movies: new Map(), // key -> path list line
  order: [],
  next(key) {
    const m = this.movies.get(key);
    const out = new Set();
    if (!m || !m.hasBranches) return out;
    for (const side of SIDES) if (m[side]) out.add(m[side]);
    for (const b of m.branches) if (b.target) out.add(b.target);
    out.delete('Exit');
    return out;
  },
  leadsSomewhere: (target) => target === 'Exit' || graph.movies.has(target),
};

const loads = new Map(); // key -> promise of { movie, file, first } or { error }
const ready = new Map(); // key -> what its promise gave, once it has
const missing = new Set();
const messages = [];
const log = []; // per movie played: when its first and last frames were shown
const player = {
  state: 'loading', current: null, history: [], queued: null, deadline: 0, pausedAt: 0, pausedFrom: '',
  startKey: '', generation: 0,
};

function say(text) {
  if (messages.includes(text)) return;
  messages.push(text);
  const li = document.createElement('li');
  li.textContent = text;
  $('messages').append(li);
}

function setState(state) {
  player.state = state;
  document.body.dataset.state = state;
  $('state-text').textContent = { playing: '', paused: 'Paused', choosing: 'Choose a branch', ended: 'End of the route',
    loading: 'Loading…' }[state] ?? '';
  updateButtons();
}

function candidates(m) {
  const names = [];
  for (const id of [m.id, m.key])
    for (const ext of ['.flc', '.fli', '.avi']) if (!names.includes(`Img/${id}${ext}`)) names.push(`Img/${id}${ext}`);
  return names;
}

async function fetchMovie(m) {
  if (m.frames <= 0) return { error: `movie ${m.id} has a frame count of ${m.frames}: it is not rendered` };
  for (const name of candidates(m)) {
    let response;
    try {
      response = await fetch(`/project/${name}`, { cache: 'no-store' });
    } catch (e) {
      return { error: `${name} cannot be fetched: ${e.message}` };
    }
    if (!response.ok) continue;
    const opened = openMovie(await response.arrayBuffer());
    if (opened.error) return { error: `${name} cannot be decoded: ${opened.error}`, file: name };
    return { movie: opened.movie, file: name };
  }
  return { error: `no movie file for ${m.id} (Img/${m.id}.flc, .fli or .avi)` };
}

function load(key) {
  if (!loads.has(key)) {
    const m = graph.movies.get(key);
    const loading = fetchMovie(m).then((result) => {
      // The first frame is made now, so that a branch into this movie starts without a gap.
      if (result.movie) result.first = result.movie.frame(0);
      ready.set(key, result);
      return result;
    });
    loads.set(key, loading);
  }
  return loads.get(key);
}

function prefetchAfter(key) {
  for (const next of graph.next(key)) if (graph.movies.has(next)) load(next);
}

function fitScreen(movie) {
  if (screen.width !== movie.width) screen.width = movie.width;
  if (screen.height !== movie.height) screen.height = movie.height;
  const stage = $('stage');
  const roomW = stage.clientWidth - 32;
  const roomH = stage.clientHeight - 140;
  const w = movie.width * movie.pixelAspect;
  const scale = Math.max(0.1, Math.min(roomW / w, roomH / movie.height));
  screen.style.width = `${Math.floor(w * scale)}px`;
  screen.style.height = `${Math.floor(movie.height * scale)}px`;
}

let image = null;
function show(current, i, now) {
  const { movie } = current;
  if (!image || image.width !== movie.width || image.height !== movie.height)
    image = new ImageData(movie.width, movie.height);
  if (i === 0 && current.first) image.data.set(current.first);
  else movie.frame(i, image.data);
  context.putImageData(image, 0, 0);
  current.shown = i;
  $('frame').textContent = `${i + 1} / ${movie.frames}`;
  const entry = current.entry;
  if (i === 0) entry.firstShownAt = now;
  if (i === movie.frames - 1) entry.lastShownAt = now;
}

function updateButtons() {
  const m = player.current?.line;
  for (const side of SIDES) {
    const button = $(`branch-${side}`);
    const target = m && m.hasBranches ? m[side] : null;
    button.disabled = !target || !graph.leadsSomewhere(target) || player.state === 'ended' || player.state === 'loading';
    button.textContent = `${{ left: '← Left', forward: '↑ Forward', right: 'Right →' }[side]}${target ? ` ${target}` : ''}`;
    button.classList.toggle('queued', player.queued === side);
  }
}

// Plays the movie; `at` is when its first frame is due (the end of the movie before, for no gap). A movie
// already fetched and decoded starts at once, in the same display frame as the end of the one before.
function play(key, at) {
  const generation = ++player.generation;
  const line = graph.movies.get(key);
  player.current = { key, line, movie: null, shown: -1, t0: 0, entry: { id: key } };
  player.queued = null;
  document.body.dataset.movie = key;
  $('movie-id').textContent = line.id;
  $('frame').textContent = '-';
  $('end-screen').hidden = true;
  markBranchMap($('map'), key, missing);
  prefetchAfter(key);
  if (ready.has(key)) return begin(ready.get(key), at);
  setState('loading');
  load(key).then((result) => {
    if (generation === player.generation) begin(result, at);
  });
  return undefined;
}

function begin(result, at) {
  const current = player.current;
  const { line } = current;
  if (result.error) {
    missing.add(current.key);
    markBranchMap($('map'), current.key, missing);
    say(`Movie ${line.id}: ${result.error}`);
    return movieEnded(performance.now());
  }
  current.movie = result.movie;
  current.first = result.first;
  current.entry.file = result.file;
  current.entry.ms = result.movie.ms;
  current.entry.frames = result.movie.frames;
  log.push(current.entry);
  fitScreen(result.movie);
  const now = performance.now();
  // A start that is due more than a frame ago (the movie was not ready) begins now instead.
  current.t0 = at !== undefined && at > now - result.movie.ms ? at : now;
  setState('playing');
  return undefined;
}

function go(target, at) {
  if (target === 'Exit') return endRoute();
  if (!graph.movies.has(target)) {
    say(`${target} is not defined by any line of PathList.TXT`);
    return undefined;
  }
  // A movie that could not be played is no place to go back to: Backspace would only pass through it again.
  if (player.current.movie) player.history.push(player.current.key);
  return play(target, at);
}

function endRoute() {
  player.queued = null;
  setState('ended');
  $('end-screen').hidden = false;
  $('start-again').focus();
}

function movieEnded(end) {
  const m = player.current.line;
  if (!m.hasBranches) {
    say(`Movie ${m.id} has no branches: the route ends there`);
    return endRoute();
  }
  const queued = player.queued;
  if (queued && graph.leadsSomewhere(m[queued])) return go(m[queued], end);
  const targets = new Set([...SIDES.map((s) => m[s]), ...m.branches.map((b) => b.target)].filter(
    (t) => t && graph.leadsSomewhere(t)));
  if (targets.size === 1) return go([...targets][0], end);
  player.deadline = m.mustChoose ? Infinity : performance.now() + waitMs;
  setState('choosing');
  return undefined;
}

// The branch by the line's shares, among those that lead somewhere.
function chooseByShares() {
  const m = player.current.line;
  const open = m.branches.filter((b) => b.share > 0 && graph.leadsSomewhere(b.target));
  const total = open.reduce((sum, b) => sum + b.share, 0);
  if (total === 0) {
    say(`Movie ${m.id}: none of its branches leads anywhere; choose one`);
    player.deadline = Infinity;
    return;
  }
  let r = random() * total;
  for (const b of open) {
    r -= b.share;
    if (r < 0) return go(b.target, performance.now());
  }
  go(open[open.length - 1].target, performance.now());
}

function choose(side) {
  const current = player.current;
  if (!current || player.state === 'ended' || player.state === 'loading') return;
  const m = current.line;
  const target = m.hasBranches ? m[side] : null;
  if (!target) return;
  if (!graph.leadsSomewhere(target)) {
    say(`${target} (${side} branch of ${m.id}) is not defined by any line of PathList.TXT`);
    return;
  }
  if (player.state === 'choosing' || (player.state === 'paused' && player.pausedFrom === 'choosing')) {
    go(target, performance.now());
  } else {
    player.queued = player.queued === side ? null : side;
    updateButtons();
  }
}

function togglePause() {
  const now = performance.now();
  if (player.state === 'playing' || player.state === 'choosing') {
    player.pausedFrom = player.state;
    player.pausedAt = now;
    setState('paused');
  } else if (player.state === 'paused') {
    const paused = now - player.pausedAt;
    if (player.current) player.current.t0 += paused;
    player.deadline += paused;
    setState(player.pausedFrom);
  }
}

function back() {
  if (player.history.length === 0) return;
  const previous = player.history.pop();
  play(previous);
}

function restart() {
  player.history = [];
  play(player.startKey);
}

function tick(now) {
  // A movie that ends hands over to the next within the same display frame when that one is ready.
  for (let step = 0; step < 4; step++) {
    const current = player.current;
    if (player.state === 'playing' && current?.movie) {
      const { movie } = current;
      const i = Math.floor((now - current.t0) / movie.ms);
      if (i >= movie.frames) {
        if (current.shown < movie.frames - 1) show(current, movie.frames - 1, now);
        movieEnded(current.t0 + movie.frames * movie.ms);
        continue;
      }
      if (i >= 0 && i !== current.shown) show(current, i, now);
    } else if (player.state === 'choosing' && now >= player.deadline) {
      chooseByShares();
      continue;
    }
    break;
  }
  requestAnimationFrame(tick);
}

function chooseStart(key) {
  player.startKey = key;
  drawBranchMap($('map'), graph, key, (picked) => {
    player.history = [];
    play(picked);
  });
  restart();
}

async function start() {
  setState('loading');
  let text;
  try {
    const response = await fetch('/project/PathList.TXT', { cache: 'no-store' });
    if (!response.ok) {
      say('PathList.TXT cannot be read from the project folder');
      return;
    }
    text = await response.text();
  } catch (e) {
    say(`PathList.TXT cannot be fetched: ${e.message}`);
    return;
  }
  const reading = readPathList(text);
  for (const m of reading.movies) {
    if (graph.movies.has(m.key)) {
      say(`Line ${m.line}: movie ${m.id} is defined again; the first line counts`);
      continue;
    }
    graph.movies.set(m.key, m);
    graph.order.push(m.key);
  }
  if (reading.unclosedCommentLine)
    say(`Line ${reading.unclosedCommentLine}: the comment opened here never closes: nothing after it is read`);
  for (const m of reading.movies) {
    for (const problem of m.problems) say(`Line ${m.line}: ${problem}`);
    for (const t of [...SIDES.map((s) => m[s]), ...m.branches.map((b) => b.target)])
      if (t && !graph.leadsSomewhere(t)) say(`Line ${m.line}: ${t} is not defined by any line of PathList.TXT`);
  }
  if (graph.order.length === 0) {
    say('PathList.TXT lists no movie');
    return;
  }
  const select = $('start-movie');
  for (const key of graph.order) {
    const option = document.createElement('option');
    option.value = key;
    option.textContent = `${graph.movies.get(key).id} (line ${graph.movies.get(key).line})`;
    select.append(option);
  }
  const wanted = params.get('start')?.toLowerCase();
  select.value = graph.movies.has(wanted) ? wanted : graph.order[0];
  select.addEventListener('change', () => {
    select.blur();
    chooseStart(select.value);
  });
  chooseStart(select.value);
  requestAnimationFrame(tick);
}

document.addEventListener('keydown', (event) => {
  if (event.target instanceof HTMLSelectElement) return;
  if (KEYS[event.key]) choose(KEYS[event.key]);
  else if (event.key === ' ') togglePause();
  else if (event.key === 'Backspace') back();
  else return;
  event.preventDefault();
});
for (const side of SIDES) $(`branch-${side}`).addEventListener('click', () => choose(side));
$('start-again').addEventListener('click', restart);
$('restart').addEventListener('click', restart);
window.addEventListener('resize', () => player.current?.movie && fitScreen(player.current.movie));

// What tests and the curious look at.
window.skelvanePlayer = {
  seed, waitMs, log, messages,
  get state() { return player.state; },
  get current() { return player.current?.key ?? null; },
  get frame() { return player.current?.shown ?? -1; },
  get history() { return [...player.history]; },
};

start();
