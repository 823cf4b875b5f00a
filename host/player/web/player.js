// The branching player: plays the production's movies one after the other as PathList.TXT links them,
// and at each movie's end takes the branch the viewer chose, or one by the line's shares after a countdown.
import { readPathList } from './path_list.js';
import { MovieCache, addMovieSource, fetchMovie, fetchOffThread, indexMovieFiles, listMovieFiles } from './movie_files.js';
import { CodedScreen, codedMovieSource } from './coded_movies.js';
import { TourMap } from './branch_map.js';
import { TRACK_FORMATS } from './camera_tracks.js';
import { RefreshClock, frameAt } from './frame_clock.js';

const SIDES = ['left', 'forward', 'right'];
const SIDE_TEXT = { left: '← Left', forward: '↑ Forward', right: 'Right →' };
const KEYS = { ArrowLeft: 'left', ArrowUp: 'forward', ArrowRight: 'right' };
const $ = (id) => document.getElementById(id);

const messages = [];
const said = new Set();
const SHOWN_MESSAGES = 300;
function say(text) {
  if (said.has(text)) return;
  said.add(text);
  messages.push(text);
  const list = $('messages');
  if (messages.length <= SHOWN_MESSAGES) {
    const li = document.createElement('li');
    li.textContent = text;
    list.append(li);
  } else {
    let more = list.querySelector('.more');
    if (!more) {
      more = document.createElement('li');
      more.className = 'more';
      list.append(more);
    }
    more.textContent = `… and ${messages.length - SHOWN_MESSAGES} more`;
  }
}

// Page options: each one that cannot be used is named, and its default used instead.
const params = new URLSearchParams(location.search);
const OPTIONS = ['start', 'seed', 'wait', 'memory', 'scale'];
for (const name of new Set(params.keys()))
  if (!OPTIONS.includes(name)) say(`The page option "${name}" is not known (the options: ${OPTIONS.join(', ')})`);
function numberOption(name, fallback, fits, what, instead) {
  if (!params.has(name)) return fallback;
  const text = params.get(name);
  const value = Number(text);
  if (text.trim() !== '' && Number.isFinite(value) && fits(value)) return value;
  say(`The page option ${name}=${text} is no ${what}: ${instead}`);
  return fallback;
}
// The choices the player makes itself come from a seeded generator, so that a run can be repeated.
const seed = numberOption('seed', (Math.random() * 2 ** 32) >>> 0, (v) => Number.isInteger(v), 'whole number',
  'a seed of chance is used') >>> 0;
const waitMs = numberOption('wait', 4000, (v) => v >= 0, 'number of milliseconds', '4000 are waited');
const budgetMb = numberOption('memory', 256, (v) => v > 0, 'number of megabytes above 0', '256 MB are kept');
let scaleMode = params.get('scale') ?? 'whole';
if (!['whole', 'smooth'].includes(scaleMode)) {
  say(`The page option scale=${scaleMode} is neither whole nor smooth: whole is used`);
  scaleMode = 'whole';
}

function seededRandom(a) {
  return () => {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = seededRandom(seed);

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
};
const defined = (target) => target === 'Exit' || graph.movies.has(target);

// Movies that cannot be played, by what preloading or the folder's listing found: key -> reason.
const trouble = new Map();
const playable = (target) => target === 'Exit' || (graph.movies.has(target) && !trouble.has(target));
let files = null; // key -> file name in Img, when the server lists the folder
const noted = new Set(); // movies whose length was found to differ from their line's, said once
const cache = new MovieCache((key) => fetchMovie(graph.movies.get(key), files).then((result) => {
  // The first frame is made now, so that a branch into this movie starts without a gap.
  if (result.movie) result.first = result.movie.frame(0);
  else markTrouble(key, result.error);
  if (result.note && !noted.has(key)) {
    noted.add(key);
    say(`Movie ${graph.movies.get(key).id}: ${result.note}`);
  }
  return result;
}), budgetMb * 1024 * 1024, () => keep());

const log = []; // per movie played: when its first and last frames were shown, how long each frame stayed
const player = {
  state: 'loading', current: null, history: [], queued: null, junction: null, pending: null, pausedAt: 0,
  pausedFrom: '', startKey: '', generation: 0,
};
const display = new RefreshClock();

const map = new TourMap($('map'), {
  onPick: (key) => jump(key),
  onSelect: (key) => announce(`${key} on the map: Enter goes there`),
});

const announced = []; // the last things said to a screen reader
function announce(text) {
  $('announce').textContent = text;
  announced.push(text);
  if (announced.length > 50) announced.shift();
}

function setState(state) {
  player.state = state;
  document.body.dataset.state = state;
  const junction = player.junction;
  $('state-text').textContent = {
    playing: '', paused: 'Paused', ended: 'End of the route', loading: 'Loading…',
    choosing: junction?.waits ? 'Choose a branch: this junction waits for you' : 'Choose a branch',
  }[state] ?? '';
  $('pause').textContent = state === 'paused' ? '▶ Play' : '❚❚ Pause';
  $('pause').setAttribute('aria-pressed', String(state === 'paused'));
  updateButtons();
  updateCountdown(performance.now());
}

function markTrouble(key, reason) {
  if (trouble.has(key)) return;
  trouble.set(key, reason);
  const line = graph.movies.get(key);
  say(`Movie ${line.id}: ${reason}`);
  const option = startOptions.get(key);
  if (option) {
    option.textContent += ' (cannot be played)';
    option.className = 'broken';
  }
  map.update({ broken: new Set(trouble.keys()) });
  updateButtons();
}

// The movies kept whatever the budget: the one playing, the branches ahead, the way back.
function keep() {
  const keys = new Set(player.history.slice(-2));
  if (player.current) {
    keys.add(player.current.key);
    for (const next of graph.next(player.current.key)) keys.add(next);
  }
  if (player.pending) keys.add(player.pending);
  return keys;
}
const release = () => cache.release();

function prefetchAfter(key) {
  for (const next of graph.next(key)) if (graph.movies.has(next) && !trouble.has(next)) cache.get(next);
}

// Whole multiples of the movie's pixels in device pixels when that fits, smooth scaling otherwise or when
// the viewer prefers it.
function fitScreen(movie) {
  if (screen.width !== movie.width) screen.width = movie.width;
  if (screen.height !== movie.height) screen.height = movie.height;
  const room = $('picture').getBoundingClientRect();
  const phone = matchMedia('(max-width: 700px)').matches;
  const roomW = room.width;
  const roomH = phone ? window.innerHeight * 0.5 : Math.max(60, $('stage').clientHeight - $('below').offsetHeight - 24);
  const ratio = window.devicePixelRatio || 1;
  const aspect = movie.pixelAspect;
  let kx = 0;
  let ky = Math.floor(Math.min((roomH * ratio) / movie.height, (roomW * ratio) / (movie.width * aspect)));
  if (scaleMode === 'whole' && ky >= 1) {
    kx = Math.max(1, Math.round(ky * aspect));
    while (ky > 1 && movie.width * kx > roomW * ratio) kx = Math.max(1, Math.round(--ky * aspect));
    screen.style.width = `${(movie.width * kx) / ratio}px`;
    screen.style.height = `${(movie.height * ky) / ratio}px`;
    screen.dataset.scale = `${kx}x${ky}`;
  } else {
    const s = Math.min(roomW / (movie.width * aspect), roomH / movie.height);
    screen.style.width = `${Math.floor(movie.width * aspect * s)}px`;
    screen.style.height = `${Math.floor(movie.height * s)}px`;
    screen.dataset.scale = 'smooth';
    ky = 0;
  }
  screen.classList.toggle('smooth', screen.dataset.scale === 'smooth');
}

// MP4 and WebM movies play in a <video> element in place of the canvas, one after another without a gap.
addMovieSource(codedMovieSource);
const coded = new CodedScreen(screen);

let image = null;
function show(current, i, now) {
  const { movie, entry } = current;
  if (!movie.coded) {
    if (!image || image.width !== movie.width || image.height !== movie.height)
      image = new ImageData(movie.width, movie.height);
    if (i === 0 && current.first) image.data.set(current.first);
    else movie.frame(i, image.data);
    context.putImageData(image, 0, 0);
  }
  if (current.shown >= 0) entry.holds.push(now - current.shownAt);
  current.shown = i;
  current.shownAt = now;
  $('frame').textContent = `${i + 1} / ${movie.frames}`;
  if (i === 0) entry.firstShownAt = now;
  if (i === movie.frames - 1) entry.lastShownAt = now;
  map.update({ fraction: movie.frames > 1 ? i / (movie.frames - 1) : 1 });
}

// The branches as the viewer sees them: one button per movie they lead to.
function branchButtons(line) {
  const shown = new Map(); // target -> side
  if (!line?.hasBranches) return shown;
  for (const side of SIDES) {
    const target = line[side];
    if (target && target !== 'Exit' && !shown.has(target)) shown.set(target, side);
  }
  return shown;
}

function updateButtons() {
  const line = player.current?.line;
  const shown = branchButtons(line);
  const one = shown.size === 1;
  const sides = new Set(shown.values());
  const junction = player.junction;
  const still = player.state === 'ended';
  for (const side of SIDES) {
    const button = $(`branch-${side}`);
    const target = line?.[side];
    button.hidden = !sides.has(side);
    if (button.hidden) continue;
    const why = !graph.movies.has(target) ? 'not defined' : trouble.has(target) ? 'cannot be played' : '';
    button.disabled = still || !graph.movies.has(target);
    button.classList.toggle('broken', why !== '');
    button.classList.toggle('queued', player.queued !== null && line[player.queued] === target);
    button.classList.toggle('auto', player.state === 'choosing' && junction?.auto === target);
    button.querySelector('.side').textContent = one ? 'Next' : SIDE_TEXT[side];
    button.querySelector('.target').textContent = target;
    button.querySelector('.note').textContent = why;
    button.setAttribute('aria-label', `${one ? 'Next' : side}: ${target}${why ? `, ${why}` : ''}`);
  }
  $('branches').hidden = shown.size === 0;
  $('route-ends').hidden = !(line && shown.size === 0 && player.state !== 'ended');
  $('back').disabled = player.history.length === 0;
  if (player.current) map.update({ ahead: [...graph.next(player.current.key)] });
}

function updateCountdown(now) {
  const box = $('countdown');
  const junction = player.junction;
  const counting = player.state === 'choosing' && junction && !junction.waits && junction.auto;
  box.hidden = !(player.state === 'choosing' || (player.state === 'paused' && player.pausedFrom === 'choosing'));
  if (box.hidden) return;
  box.classList.toggle('waits', !counting);
  if (!counting) {
    $('countdown-text').textContent = junction?.waits ? 'This junction waits for you: choose a branch'
      : 'Choose a branch';
    return;
  }
  const left = Math.max(0, junction.deadline - now);
  const part = waitMs > 0 ? left / waitMs : 0;
  box.style.setProperty('--left', part.toFixed(3));
  const button = $(`branch-${branchButtons(player.current.line).get(junction.auto) ?? 'forward'}`);
  button.style.setProperty('--left', part.toFixed(3));
  $('countdown-text').textContent = `${junction.auto} in ${Math.ceil(left / 1000)} s`;
}

function setAddress(key, push) {
  const url = new URL(location.href);
  if (url.searchParams.get('start') === key) return;
  url.searchParams.set('start', key);
  if (push) history.pushState(null, '', url);
  else history.replaceState(null, '', url);
}

// Where the tour hands a movie over to be shown: from `at` on (the end of the one before, for no gap)
// its frames follow their times. Every way into a movie (a branch, back, a jump) comes through here, so
// another kind of movie source plugs in at this one place.
function playNext(key, result, at, how) {
  const before = player.current;
  if (how === 'forward' && before?.movie) player.history.push(before.key);
  if (how === 'jump') player.history = [];
  const line = graph.movies.get(key);
  ++player.generation;
  player.current = { key, line, movie: result.movie, first: result.first, shown: -1, shownAt: 0, t0: 0,
    entry: { id: key, file: result.file, ms: result.movie.ms, frames: result.movie.frames, holds: [] } };
  player.queued = null;
  player.junction = null;
  player.pending = null;
  log.push(player.current.entry);
  if (log.length > 500) log.splice(0, log.length - 500);
  document.body.dataset.movie = key;
  $('movie-id').textContent = line.id;
  $('frame').textContent = '-';
  $('end-screen').hidden = true;
  setAddress(key, how === 'jump');
  announce(`Movie ${line.id}`);
  map.update({ current: key, fraction: 0, selected: null });
  fitScreen(result.movie);
  if (result.movie.coded) coded.enter(key, result.movie, how);
  else coded.leave();
  const now = performance.now();
  // A start that is due more than a frame ago (the movie was not ready) begins at the next refresh, as
  // one that follows no movie does: its first frame then stays as long as every other.
  player.current.t0 = at !== undefined && at > now - result.movie.ms ? at : null;
  prefetchAfter(key);
  release();
  setState('playing');
}

// Goes to a movie once it is fetched; a movie that cannot be played is told, and the tour stays where it
// is (at the junction, with its countdown drawn again).
function go(target, at, how = 'forward') {
  if (target === 'Exit') return endRoute();
  const line = graph.movies.get(target);
  if (!line) return say(`${target} is not defined by any line of PathList.TXT`);
  if (trouble.has(target)) return refuse(target);
  const ready = cache.ready(target);
  if (ready) return ready.error ? refuse(target) : playNext(target, ready, at, how);
  const generation = player.generation;
  player.pending = target;
  const back = player.state;
  setState('loading');
  cache.get(target).then((result) => {
    if (player.pending !== target || generation !== player.generation) return;
    player.pending = null;
    if (result.error) {
      if (player.current) setState(back);
      refuse(target);
    } else {
      playNext(target, result, at, how);
    }
  });
  return undefined;
}

function refuse(target) {
  // With nothing playing yet (a start that cannot be played), the tour starts where it can.
  if (!player.current) {
    const instead = defaultStart();
    say(`${graph.movies.get(target).id} cannot be played (${trouble.get(target) ?? 'it did not load'})`);
    if (instead !== target && !trouble.has(instead)) {
      say(`The tour starts at ${graph.movies.get(instead).id} instead`);
      return jump(instead);
    }
    return endRoute();
  }
  const text = `${graph.movies.get(target).id} cannot be played (${trouble.get(target) ?? 'it did not load'}): choose another branch`;
  say(text);
  announce(text);
  const junction = player.junction;
  if (junction && junction.auto === target) {
    junction.auto = drawAuto(player.current.line);
    junction.deadline = performance.now() + waitMs;
  }
  updateButtons();
}

function endRoute() {
  player.queued = null;
  player.junction = null;
  setState('ended');
  $('end-screen').hidden = false;
  announce('The route ends here');
  $('start-again').focus();
}

// The branch the player takes by the line's shares, among those that can be played; null when none.
function drawAuto(line) {
  const open = line.branches.filter((b) => b.share > 0 && b.target !== 'Exit' && playable(b.target));
  const total = open.reduce((sum, b) => sum + b.share, 0);
  if (total === 0) return null;
  let r = random() * total;
  for (const b of open) {
    r -= b.share;
    if (r < 0) return b.target;
  }
  return open[open.length - 1].target;
}

function movieEnded(end) {
  const line = player.current.line;
  if (!line.hasBranches) {
    say(`Movie ${line.id} has no branches: the route ends there`);
    return endRoute();
  }
  const targets = new Set([...SIDES.map((s) => line[s]), ...line.branches.map((b) => b.target)].filter(
    (t) => t && defined(t)));
  const movies = [...targets].filter((t) => t !== 'Exit');
  if (movies.length === 0) return endRoute();
  const queued = player.queued && line[player.queued];
  if (queued && playable(queued)) return go(queued, end);
  if (queued) refuse(queued);
  if (targets.size === 1 && playable(movies[0])) return go(movies[0], end);
  if (!movies.some(playable)) {
    say(`Movie ${line.id}: none of its branches can be played: the route ends there`);
    return endRoute();
  }
  const auto = line.mustChoose ? null : player.current.auto ?? drawAuto(line);
  if (!line.mustChoose && !auto) say(`Movie ${line.id}: none of its branches has a share above 0; choose one`);
  player.junction = { waits: line.mustChoose, auto, deadline: auto ? end + waitMs : Infinity };
  setState('choosing');
  announce(line.mustChoose ? 'Choose a branch: this junction waits for you'
    : `Choose a branch; ${auto} follows in ${Math.ceil(waitMs / 1000)} s`);
  return undefined;
}

function choose(side) {
  const current = player.current;
  if (!current || player.state === 'ended') return;
  const line = current.line;
  const target = line.hasBranches ? line[side] : null;
  if (!target || target === 'Exit') return;
  if (!graph.movies.has(target)) {
    say(`${target} (${side} branch of ${line.id}) is not defined by any line of PathList.TXT`);
    return;
  }
  if (trouble.has(target)) return refuse(target);
  const atJunction = player.state === 'choosing' || (player.state === 'paused' && player.pausedFrom === 'choosing');
  if (atJunction || player.state === 'loading') {
    go(target, performance.now());
  } else {
    player.queued = player.queued === side ? null : side;
    announce(player.queued ? `${target} follows this movie` : 'No branch chosen');
    updateButtons();
  }
}

function togglePause() {
  const now = performance.now();
  if (player.state === 'playing' || player.state === 'choosing') {
    player.pausedFrom = player.state;
    player.pausedAt = now;
    setState('paused');
    announce('Paused');
  } else if (player.state === 'paused') {
    const paused = now - player.pausedAt;
    if (player.current?.t0 != null) player.current.t0 += paused;
    if (player.junction) player.junction.deadline += paused;
    setState(player.pausedFrom);
    announce('Playing');
  }
}

function back() {
  if (player.history.length === 0) return;
  const previous = player.history.pop();
  go(previous, undefined, 'back');
}

function restart() {
  go(player.startKey, undefined, 'jump');
}

// A jump to another movie starts the tour there: the start list, the address and the history follow.
function jump(key) {
  player.startKey = key;
  $('start-movie').value = key;
  go(key, undefined, 'jump');
}

function toggleFullscreen() {
  const done = document.fullscreenElement ? document.exitFullscreen() : $('stage').requestFullscreen();
  done?.catch?.(() => say('The browser does not allow the full screen here'));
}

// The movie that follows the one playing unless the viewer chooses at its end, once that is settled: the
// branch chosen while it plays, its only way on, or with no wait the one its shares draw (drawn once, here).
function comingNext() {
  const line = player.current.line;
  if (!line.hasBranches) return null;
  const queued = player.queued && line[player.queued];
  if (queued) return playable(queued) && queued !== 'Exit' ? queued : null;
  const targets = new Set([...SIDES.map((s) => line[s]), ...line.branches.map((b) => b.target)].filter(
    (t) => t && defined(t)));
  const movies = [...targets].filter((t) => t !== 'Exit');
  if (targets.size === 1) return playable(movies[0]) ? movies[0] : null;
  if (waitMs > 0 || line.mustChoose || !movies.some(playable)) return null;
  player.current.auto ??= drawAuto(line);
  return player.current.auto;
}

// A coded movie's frames are those its video presents; the one that follows goes into the video's buffer
// behind it shortly before its end, so that its first frame comes one frame interval after the last.
function codedFrame(current, now) {
  const { movie } = current;
  if (coded.remaining() < Math.max(0.5, (3 * movie.ms) / 1000)) {
    const next = comingNext();
    const ready = next && cache.ready(next);
    if (ready?.movie?.coded) coded.upcoming(next, ready.movie);
  }
  return coded.frameOf(movie, now);
}

function tick(now) {
  display.tick(now);
  coded.sync(player.state);
  // A movie that ends hands over to the next within the same refresh.
  const early = display.interval / 2;
  for (let step = 0; step < 4; step++) {
    const current = player.current;
    if (player.state === 'playing' && current?.movie) {
      const { movie } = current;
      current.t0 ??= now;
      const { i, at } = movie.coded ? codedFrame(current, now) : { i: frameAt(now, current.t0, movie.ms, display.interval), at: now };
      if (i >= movie.frames) {
        if (current.shown < movie.frames - 1) show(current, movie.frames - 1, at);
        movieEnded(movie.coded ? coded.endTime(movie) : current.t0 + movie.frames * movie.ms);
        continue;
      }
      if (i >= 0 && i !== current.shown) show(current, i, at);
    } else if (player.state === 'choosing' && player.junction?.auto && now + early >= player.junction.deadline) {
      go(player.junction.auto, player.junction.deadline);
      continue;
    }
    break;
  }
  if (player.state === 'choosing') updateCountdown(now);
  requestAnimationFrame(tick);
}

// The start list: one option per line, those that cannot be played marked; built as one piece of text,
// since a path list may hold a hundred thousand lines.
const startIndex = new Map(); // key -> its option's index
const startOptions = { get: (key) => (startIndex.has(key) ? $('start-movie').options[startIndex.get(key)] : null) };
function fillStartList() {
  const select = $('start-movie');
  const html = [];
  graph.order.forEach((key, index) => {
    const line = graph.movies.get(key);
    startIndex.set(key, index);
    html.push(trouble.has(key) ? `<option value="${key}" class="broken">${line.id} (line ${line.line}) (cannot be played)</option>`
      : `<option value="${key}">${line.id} (line ${line.line})</option>`);
  });
  select.innerHTML = html.join('');
  select.addEventListener('change', () => {
    select.blur();
    jump(select.value);
  });
}

// The first line whose route goes on: a movie with a file and a branch into a movie some line defines.
function defaultStart() {
  for (const key of graph.order)
    if (!trouble.has(key) && graph.movies.get(key).frames > 0 && [...graph.next(key)].some((t) => graph.movies.has(t)))
      return key;
  return graph.order[0];
}

// The camera tracks for the plan, a few files at a time, the movie playing and its branches first: the
// compact camera path files, or the full ones when the first movie has no compact one.
async function loadTracks() {
  const first = player.current ? [player.current.key, ...graph.next(player.current.key)] : [];
  const queue = [...new Set([...first, ...graph.order])].filter((k) => graph.movies.has(k));
  const fetchTrack = async (format, key) => {
    const { folder } = TRACK_FORMATS[format];
    const name = `${folder}/${graph.movies.get(key).id}.${folder}`;
    const got = await fetchOffThread({ url: `/project/${name}`, track: format });
    if (got.failed) throw new Error(got.failed);
    return got.status ? { name, missing: true } : { name, ...got };
  };
  let format = null;
  for (const f of ['c18', 'cam']) {
    try {
      const got = await fetchTrack(f, queue[0]);
      if (got.missing) continue;
      format = f;
      break;
    } catch {
      break;
    }
  }
  if (!format) {
    map.setMode('graph');
    $('view-graph').checked = true;
    tracksDone = true;
    return;
  }
  const faults = [];
  const worker = async () => {
    while (queue.length) {
      const key = queue.shift();
      try {
        const got = await fetchTrack(format, key);
        if (got.missing) {
          if (!trouble.has(key)) faults.push(`${got.name}: not found`);
        } else if (got.error) faults.push(`${got.name}: ${got.error}`);
        else map.addTrack(key, got.track);
      } catch (e) {
        faults.push(`${key}: ${e.message}`);
      }
    }
  };
  await Promise.all(Array.from({ length: 6 }, worker));
  if (faults.length) say(`${faults.length} camera path files cannot be drawn on the plan (${faults.slice(0, 3).join('; ')})`);
  tracksDone = true;
}
let tracksDone = false;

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
  const listing = listMovieFiles();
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
      if (t && !defined(t)) say(`Line ${m.line}: ${t} is not defined by any line of PathList.TXT`);
  }
  if (graph.order.length === 0) {
    say('PathList.TXT lists no movie');
    return;
  }
  const names = await listing;
  if (names) {
    files = indexMovieFiles(names, (key) => graph.movies.get(key)?.id ?? key);
    // Movies without a file are known at once: every place that offers them says so.
    for (const key of graph.order) {
      const line = graph.movies.get(key);
      if (line.frames <= 0) trouble.set(key, `its frame count is ${line.frames}: it is not rendered`);
      else if (!files.has(key)) trouble.set(key, `Img holds no movie file ${line.id}.*`);
    }
    // Named one by one as far as a reader follows, then counted.
    let told = 0;
    for (const [key, reason] of trouble)
      if (told++ < 50) say(`Movie ${graph.movies.get(key).id}: ${reason}`);
    if (told > 50) say(`… and ${told - 50} more movies that cannot be played (marked in the start list)`);
  }
  fillStartList();
  map.update({ broken: new Set(trouble.keys()) });
  const wanted = params.get('start');
  let first = defaultStart();
  if (wanted !== null) {
    const key = wanted.length === 7 ? wanted.slice(0, 3) + wanted[3].toLowerCase() + wanted.slice(4) : wanted;
    if (graph.movies.has(key)) first = key;
    else say(`The page option start=${wanted} names no movie of PathList.TXT: the tour starts at ${graph.movies.get(first).id}`);
  }
  map.setGraph(graph, first);
  player.startKey = first;
  $('start-movie').value = first;
  go(first, undefined, 'jump');
  requestAnimationFrame(tick);
  loadTracks();
}

// Space and Enter press a focused control as they always do; the tour's keys apply elsewhere.
document.addEventListener('keydown', (event) => {
  const control = event.target instanceof Element && event.target.closest('button, select, input, a, summary');
  if (event.target instanceof HTMLSelectElement || event.altKey || event.ctrlKey || event.metaKey) return;
  if (control && (event.key === ' ' || event.key === 'Enter')) return;
  if (KEYS[event.key]) choose(KEYS[event.key]);
  else if (event.key === ' ') togglePause();
  else if (event.key === 'Backspace') back();
  else if (event.key === 'f' || event.key === 'F') toggleFullscreen();
  else return;
  event.preventDefault();
});

// The picture: a tap or click pauses and resumes, two in a row go full screen, a swipe takes a branch.
{
  const picture = $('picture');
  let down = null;
  let lastTap = null;
  picture.addEventListener('pointerdown', (e) => {
    if (e.target.closest('button')) return;
    // A swipe may end beyond the picture.
    picture.setPointerCapture(e.pointerId);
    down = { x: e.clientX, y: e.clientY, t: e.timeStamp };
  });
  picture.addEventListener('pointerup', (e) => {
    if (!down) return;
    const dx = e.clientX - down.x;
    const dy = e.clientY - down.y;
    down = null;
    if (Math.max(Math.abs(dx), Math.abs(dy)) > 40) {
      if (Math.abs(dx) > Math.abs(dy)) choose(dx < 0 ? 'left' : 'right');
      else if (dy < 0) choose('forward');
      lastTap = null;
      return;
    }
    if (lastTap && e.timeStamp - lastTap.t < 350 && Math.hypot(e.clientX - lastTap.x, e.clientY - lastTap.y) < 30) {
      lastTap = null;
      toggleFullscreen();
    } else {
      lastTap = { x: e.clientX, y: e.clientY, t: e.timeStamp };
    }
    togglePause();
  });
}

function showHints() {
  const hints = [];
  if (matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0)
    hints.push('Tap the picture to pause or resume, swipe left, up or right to take that branch, tap twice for the full screen.');
  if (matchMedia('(any-pointer: fine)').matches)
    hints.push('Arrow keys choose the branch, Space or a click on the picture pauses, Backspace goes back, F or a double click gives the full screen.');
  if (hints.length === 0) hints.push('The buttons below the picture choose the branch.');
  $('hints').textContent = hints.join(' ');
}

for (const side of SIDES) $(`branch-${side}`).addEventListener('click', () => choose(side));
$('start-again').addEventListener('click', restart);
$('restart').addEventListener('click', restart);
$('pause').addEventListener('click', togglePause);
$('back').addEventListener('click', back);
$('fullscreen').addEventListener('click', toggleFullscreen);
$('scale').value = scaleMode;
$('scale').addEventListener('change', () => {
  scaleMode = $('scale').value;
  if (player.current?.movie) fitScreen(player.current.movie);
});
for (const mode of ['plan', 'graph'])
  $(`view-${mode}`).addEventListener('change', () => map.setMode(mode));
$('map-fit').addEventListener('click', () => map.fit());
window.addEventListener('resize', () => player.current?.movie && fitScreen(player.current.movie));
window.addEventListener('popstate', () => {
  const key = new URLSearchParams(location.search).get('start');
  if (key && graph.movies.has(key) && key !== player.current?.key) jump(key);
});
showHints();

// What tests and the curious look at.
window.skelvanePlayer = {
  seed, waitMs, log, messages, announced,
  get state() { return player.state; },
  get current() { return player.current?.key ?? null; },
  get frame() { return player.current?.shown ?? -1; },
  get history() { return [...player.history]; },
  get junction() { return player.junction ? { ...player.junction } : null; },
  get trouble() { return Object.fromEntries(trouble); },
  get memory() { return { bytes: cache.bytes, budget: cache.budget, released: cache.released, kept: cache.entries.size }; },
  get map() {
    return { mode: map.mode, tracks: map.tracks.size, nodes: map.position.size, draws: map.draws, tracksDone,
      current: map.state.current, ahead: [...map.state.ahead], selected: map.state.selected };
  },
  mapPointOf: (key) => map.pointOf(key),
};

start();
