// The player in a real browser: the system's chromium, driven headless by playwright-core, plays a fixture
// production served by `skelvane play`. Usage: node player_test.mjs SKELVANE WORK_DIR. Exits 77 (skipped)
// when chromium or playwright-core is not installed.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromiumOrSkip, refreshOf } from './browser_driver.mjs';
import { flicOf, flicPalette, makeAvi, makeFlic, makeProduction } from './make_production.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [skelvane, workDir] = process.argv.slice(2);
if (!skelvane || !workDir) {
  console.error('usage: node player_test.mjs SKELVANE WORK_DIR');
  process.exit(2);
}
const { chromium, chromiumPath } = await chromiumOrSkip();

const production = path.join(workDir, 'production');
const screenshots = path.join(workDir, 'screenshots');
let server;
let serverExit;
let url;
let browser;

// The shares' generator of the page, so that a test knows which branch a seed makes it take.
function seededRandom(a) {
  return () => {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
function byShares(r, branches) {
  let left = r * branches.reduce((sum, [, share]) => sum + share, 0);
  for (const [target, share] of branches) if ((left -= share) < 0) return target;
  return branches[branches.length - 1][0];
}

// A FLIC with the frame chunks the renderer never writes: a copied frame, a black one, a copy again.
function copyAndBlackFlic(width, height) {
  const pixels = (k) => Buffer.from(Array.from({ length: width * height }, (_, i) => (i * 5 + k * 31) & 255));
  return flicOf(width, height, 100, [[[4, flicPalette()], [16, pixels(0)]], [[13, Buffer.alloc(0)]], [[16, pixels(1)]]]);
}

// The kinds of sub-chunk the frames of a FLIC hold.
function flicChunkTypes(bytes) {
  const types = new Set();
  for (let at = 128; at + 16 <= bytes.length; at += bytes.readUInt32LE(at)) {
    if (bytes.readUInt16LE(at + 4) !== 0xf1fa) continue;
    for (let s = 0, sub = at + 16; s < bytes.readUInt16LE(at + 6); s++, sub += bytes.readUInt32LE(sub))
      types.add(bytes.readUInt16LE(sub + 4));
    if (bytes.readUInt32LE(at) === 0) break;
  }
  return types;
}

function ffmpegFrames(file, frames) {
  const run = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-frames:v', String(frames), '-f', 'rawvideo', '-pix_fmt',
    'rgb24', '-'], { maxBuffer: 1 << 28 });
  assert.equal(run.status, 0, `ffmpeg cannot decode ${file}: ${run.stderr}`);
  return run.stdout;
}

async function openPlayer(query) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(`${url}?${query}`);
  await page.waitForFunction(() => window.skelvanePlayer !== undefined);
  return page;
}

const player = (page) => page.evaluate(() => {
  const p = window.skelvanePlayer;
  return { state: p.state, current: p.current, frame: p.frame, history: p.history, messages: [...p.messages],
    log: p.log.map((e) => ({ ...e })) };
});

async function until(page, what, test, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const now = await player(page);
    if (test(now)) return now;
    if (Date.now() > end) assert.fail(`waited in vain for ${what}; the player is at ${JSON.stringify(now)}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

const playing = (page, key) => until(page, `${key} playing`, (p) => p.current === key && p.state === 'playing');
const choosingAt = (page, key) => until(page, `the choice after ${key}`, (p) => p.current === key && p.state === 'choosing');

// `skelvane play FOLDER`: its address once it listens.
function serve(folder) {
  const child = spawn(skelvane, ['play', folder], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  child.stderrText = () => stderr;
  child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  child.address = new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^(http:\/\/127\.0\.0\.1:\d+\/)\n/);
      if (m) resolve(m[1]);
    });
    child.on('exit', () => reject(new Error(`skelvane play ended: ${stderr}`)));
  });
  return child;
}

// Camera tracks for the fixture's movies: straight lines between made-up places of their gates.
function writeFixtureTracks(folder) {
  const place = { '001': [0, 0], '002': [100, 0], '003': [100, 100], '004': [200, 0], '005': [100, -100],
    '901': [300, 0], '902': [300, 80], '006': [0, -100] };
  fs.mkdirSync(path.join(folder, 'C18'), { recursive: true });
  for (const id of ['001r002', '002r003', '002r004', '002r005', '005r001', '004r901', '901v902', '902v901', '901R002']) {
    const [a, b] = [place[id.slice(0, 3)], place[id.slice(4)]];
    const track = Buffer.alloc(18 * 8);
    // Bowed to the right of the way, so that the two directions of a street lie apart.
    const length = Math.hypot(b[0] - a[0], b[1] - a[1]);
    const [nx, ny] = [(b[1] - a[1]) / length, -(b[0] - a[0]) / length];
    for (let k = 0; k < 8; k++) {
      const bow = 12 * Math.sin((Math.PI * k) / 7);
      track.writeFloatLE(a[0] + ((b[0] - a[0]) * k) / 7 + nx * bow, 18 * k);
      track.writeFloatLE(a[1] + ((b[1] - a[1]) * k) / 7 + ny * bow, 18 * k + 4);
    }
    fs.writeFileSync(path.join(folder, 'C18', `${id}.C18`), track);
  }
}

before(async () => {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(path.join(production, 'Img'), { recursive: true });
  fs.mkdirSync(path.join(production, 'Extra'), { recursive: true });
  fs.mkdirSync(screenshots, { recursive: true });
  fs.copyFileSync(path.join(here, 'PathList.TXT'), path.join(production, 'PathList.TXT'));
  // A width of whole words: FFmpeg reads a copied frame's lines as padded to 4 bytes.
  fs.writeFileSync(path.join(production, 'Extra', 'copy_black.flc'), copyAndBlackFlic(16, 5));
  const render = spawnSync(skelvane, ['run', path.join(here, 'fixture.script')], { cwd: production, encoding: 'utf8' });
  assert.equal(render.status, 0, `the fixture's movies are not rendered: ${render.stderr}`);
  // The page fetches a movie by the name the folder lists, whatever its case.
  fs.renameSync(path.join(production, 'Img', '002r005.flc'), path.join(production, 'Img', '002r005.FLC'));
  // 30 frames a second, for the timing test's own path list.
  fs.writeFileSync(path.join(production, 'Img', '003r004.flc'), makeFlic(32, 24, 30, 33));
  writeFixtureTracks(production);

  server = serve(production);
  serverExit = server.exited;
  server.stderr.stderrText = server.stderrText;
  url = await server.address;
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  if (server && server.exitCode === null) server.kill('SIGKILL');
});

test('frames decoded in the page equal FFmpeg\'s', async () => {
  const page = await browser.newPage();
  await page.goto(`${url}?wait=100000&start=001r002`);
  const files = [...fs.readdirSync(path.join(production, 'Img')).map((f) => `Img/${f}`), 'Extra/copy_black.flc'];
  const kinds = new Set();
  for (const file of files) {
    const decoded = await page.evaluate(async (name) => {
      const { openMovie } = await import('/player/movie_decoder.js');
      const opened = openMovie(await (await fetch(`/project/${name}`)).arrayBuffer());
      if (opened.error) return { error: opened.error };
      const { movie } = opened;
      const rgb = [];
      for (let i = 0; i < movie.frames; i++) {
        const rgba = movie.frame(i);
        for (let p = 0; p < rgba.length; p += 4) rgb.push(rgba[p], rgba[p + 1], rgba[p + 2]);
      }
      return { type: movie.type, width: movie.width, height: movie.height, frames: movie.frames, rgb };
    }, file);
    assert.equal(decoded.error, undefined, `${file}: ${decoded.error}`);
    const expected = ffmpegFrames(path.join(production, file), decoded.frames);
    const frameBytes = decoded.width * decoded.height * 3;
    assert.equal(expected.length, frameBytes * decoded.frames, `${file}: FFmpeg gives another number of frames`);
    for (let f = 0; f < decoded.frames; f++) {
      let wrong = 0;
      for (let i = f * frameBytes; i < (f + 1) * frameBytes; i++) wrong += decoded.rgb[i] !== expected[i];
      assert.equal(wrong, 0, `${file} frame ${f + 1}: ${wrong} bytes differ from FFmpeg's`);
    }
    const bytes = fs.readFileSync(path.join(production, file));
    if (decoded.type === 'avi') kinds.add(`avi${bytes.readUInt16LE(bytes.indexOf('strf') + 8 + 14)}`);
    else for (const t of flicChunkTypes(bytes)) kinds.add(`${decoded.type}:${t}`);
    if (decoded.width % 2) kinds.add('odd width');
  }
  // Bytes cut short, grown or damaged are refused with a reason, never thrown at the player.
  const damaged = await page.evaluate(async (names) => {
    const { openMovie } = await import('/player/movie_decoder.js');
    const wrong = [];
    let seed = 7;
    const next = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0);
    for (const name of names) {
      const bytes = new Uint8Array(await (await fetch(`/project/${name}`)).arrayBuffer());
      const grown = new Uint8Array(bytes.length + 1);
      grown.set(bytes);
      for (const [what, b] of [['cut by a byte', bytes.slice(0, -1)], ['cut to its header', bytes.slice(0, 128)],
        ['cut in half', bytes.slice(0, bytes.length >> 1)], ['grown by a byte', grown]])
        if (!openMovie(b.buffer).error) wrong.push(`${name} ${what} is taken for a movie`);
      for (let k = 0; k < 150; k++) {
        const b = bytes.slice();
        for (let n = 0; n < 1 + (k % 4); n++) b[next() % b.length] = next() & 255;
        try {
          const opened = openMovie(b.buffer);
          if (opened.movie) for (let i = 0; i < opened.movie.frames; i++) opened.movie.frame(i);
          else if (typeof opened.error !== 'string') wrong.push(`${name} damaged: no reason`);
        } catch (e) {
          wrong.push(`${name} damaged: ${e}`);
        }
      }
    }
    return wrong;
  }, files);
  assert.deepEqual(damaged, []);

  // What the comparison covered: both palettes, byte runs, both line deltas, black and copied frames, both
  // AVI depths, odd widths.
  for (const kind of ['flc:4', 'fli:11', 'flc:15', 'fli:15', 'flc:7', 'fli:12', 'flc:13', 'flc:16', 'avi8', 'avi24',
    'odd width'])
    assert.ok(kinds.has(kind), `no movie of the fixture holds ${kind}: ${[...kinds]}`);
  await page.close();
});

test('arrow keys follow the branch table, Backspace goes back, the map marks the movie playing', async () => {
  const page = await openPlayer('seed=1&wait=100000&start=001r002');
  const current = () => page.evaluate(() => [window.skelvanePlayer.map.current]);

  // The list to start from holds every movie line, none of those commented out, in the file's order. It is
  // filled once the page has read the path list, which may come after the player's first sign of life.
  await page.waitForFunction(() => document.querySelectorAll('#start-movie option').length > 0);
  const starts = await page.evaluate(() => [...document.querySelectorAll('#start-movie option')].map((o) => o.value));
  assert.deepEqual(starts, ['001r002', '002r003', '002r004', '002r005', '005r001', '005r006', '004r901', '901v902',
    '902v901', '901r002']);
  // A choice made while the movie plays is taken at its end.
  await playing(page, '001r002');
  assert.deepEqual(await current(), ['001r002']);
  await until(page, 'a later frame of 001r002', (p) => p.current === '001r002' && p.frame >= 2);
  assert.equal(await page.textContent('#movie-id'), '001r002');
  assert.match(await page.textContent('#frame'), /^([3-9]|1[0-2]) \/ 12$/);
  // Space on a focused button presses it (and does not pause).
  await page.focus('#branch-forward');
  await page.keyboard.press(' ');
  assert.ok(await page.evaluate(() => document.getElementById('branch-forward').classList.contains('queued')));
  assert.equal((await player(page)).state, 'playing');
  await playing(page, '002r004');
  // The address follows the movie playing.
  assert.match(await page.evaluate(() => location.search), /start=002r004/);
  // One way on only: no choice to make, and one button.
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#branches button')].filter((b) => !b.hidden)
    .map((b) => b.textContent.trim())), ['Next 004r901']);
  await playing(page, '004r901');
  // An approach's "1 0": the viewer must choose, however long it takes.
  await choosingAt(page, '004r901');
  await page.screenshot({ path: path.join(screenshots, 'branch-choice.png') });
  // Its pixels are 1.25 times as wide as high: the picture on the screen is as much wider than its pixels.
  const shown = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return r.width / r.height;
  });
  assert.ok(Math.abs(shown / ((65 * 1.25) / 49) - 1) < 0.03, `the picture is ${shown} times as wide as high`);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await player(page)).state, 'choosing');
  assert.deepEqual(await current(), ['004r901']);

  const atApproach = [['ArrowLeft', '901v902'], ['ArrowUp', '901r002'], ['ArrowRight', '902v901']];
  for (const [key, next] of atApproach) {
    await choosingAt(page, '004r901');
    await page.keyboard.press(key);
    const now = await playing(page, next);
    assert.deepEqual(await current(), [next]);
    assert.equal(now.history.at(-1), '004r901');
    await page.keyboard.press('Backspace');
    await playing(page, '004r901');
  }
  assert.deepEqual((await player(page)).history, ['001r002', '002r004']);

  // Left into the movie that ends the route: the end screen offers to start again.
  await page.click('#restart');
  await playing(page, '001r002');
  await page.keyboard.press('ArrowLeft');
  await playing(page, '002r003');
  await until(page, 'the end of the route', (p) => p.state === 'ended');
  assert.ok(await page.isVisible('#end-screen'));
  await page.click('#start-again');
  await playing(page, '001r002');
  assert.ok(!(await page.isVisible('#end-screen')));
  await page.click('#branch-right');
  await playing(page, '002r005');

  // Space pauses the movie where it is.
  await page.keyboard.press(' ');
  const paused = await until(page, 'the pause', (p) => p.state === 'paused');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await player(page)).frame, paused.frame);
  await page.keyboard.press(' ');
  await until(page, 'playing again', (p) => p.state !== 'paused');

  // Another start movie, picked from the list, plays from there.
  await page.selectOption('#start-movie', '901v902');
  const picked = await playing(page, '901v902');
  assert.deepEqual(picked.history, []);
  assert.deepEqual(await current(), ['901v902']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('without a choice the player follows the shares by its seed', async () => {
  const junction = [['002r003', 33], ['002r004', 34], ['002r005', 33]];
  const taken = new Set();
  for (const seed of [1, 2, 3, 4, 5, 6, 7, 8]) {
    const expected = byShares(seededRandom(seed)(), junction);
    taken.add(expected);
    const page = await openPlayer(`seed=${seed}&wait=50`);
    const now = await until(page, `the branch after 001r002 (seed ${seed})`, (p) => p.history.length > 0);
    assert.equal(now.history[0], '001r002');
    assert.equal(now.history[1] ?? now.current, expected, `seed ${seed}`);
    if (expected === '002r004') {
      // On to the approach, whose "1 0" leaves the choice to the viewer however long it takes.
      await choosingAt(page, '004r901');
      await new Promise((r) => setTimeout(r, 300));
      assert.equal((await player(page)).state, 'choosing');
    }
    await page.close();
  }
  assert.equal(taken.size, 3, 'the seeds tried do not reach every branch');

  // 002r005 leads on to 005r001 or to a movie without its file by halves: a seed whose second draw falls on
  // the missing one still goes on to 005r001, since the player never takes a branch it cannot play.
  const seed = [...Array(400).keys()].find((k) => {
    const random = seededRandom(k);
    return byShares(random(), junction) === '002r005' && byShares(random(), [['005r001', 50], ['005r006', 50]]) === '005r006';
  });
  const page = await openPlayer(`seed=${seed}&wait=50`);
  const now = await until(page, 'the second branch', (p) => p.history.length >= 2);
  assert.deepEqual(now.history.slice(0, 2), ['001r002', '002r005']);
  assert.equal(now.history[2] ?? now.current, '005r001');
  await page.close();
});

test('a missing or broken movie is marked before it is chosen, and choosing it stays at the junction', async () => {
  // A start that cannot be played is named, and the tour starts at the first line instead.
  const page = await openPlayer('start=005r006&wait=100000');
  let now = await playing(page, '001r002');
  assert.ok(now.messages.some((m) => m.includes('005r006') && m.includes('no movie file')), now.messages.join('\n'));
  assert.ok(now.messages.some((m) => m.includes('006r099') && m.includes('not defined')), now.messages.join('\n'));
  const shown = await page.evaluate(() => [...document.querySelectorAll('#messages li')].map((li) => li.textContent));
  assert.deepEqual(shown, now.messages);
  // The start list marks it from the folder's listing, before anything is fetched.
  assert.match(await page.evaluate(() => document.querySelector('#start-movie option[value="005r006"]').textContent),
    /cannot be played/);
  assert.deepEqual(now.history, []);
  await page.keyboard.press('ArrowRight');
  await choosingAt(page, '002r005');
  // Its branch into the missing movie is marked on its button and on the map, and refused.
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#branches button.broken')].map((b) => b.id)),
    ['branch-forward']);
  assert.ok((await page.evaluate(() => window.skelvanePlayer.trouble))['005r006']);
  await page.keyboard.press('ArrowUp');
  now = await player(page);
  assert.equal(now.current, '002r005');
  assert.equal(now.state, 'choosing');
  assert.ok(now.messages.some((m) => m.startsWith('005r006 cannot be played') && m.endsWith('choose another branch')),
    now.messages.join('\n'));
  await page.screenshot({ path: path.join(screenshots, 'broken-branch.png') });
  assert.deepEqual(page.errors, []);
  await page.close();

  // A movie file that cannot be decoded is found by preloading: marked before the junction, refused there.
  const broken = await browser.newPage();
  await broken.route('**/project/Img/002r003.fli', (route) => route.fulfill({ status: 200, body: 'not a movie at all' }));
  await broken.goto(`${url}?start=001r002&wait=100000`);
  await broken.waitForFunction(() => window.skelvanePlayer?.trouble['002r003']);
  const marked = await broken.evaluate(() => ({ state: window.skelvanePlayer.state,
    left: document.getElementById('branch-left').className }));
  assert.match(marked.left, /broken/);
  await choosingAt(broken, '001r002');
  await broken.keyboard.press('ArrowLeft');
  const after = await player(broken);
  assert.equal(after.current, '001r002');
  assert.ok(after.messages.some((m) => m.includes('Img/002r003.fli cannot be decoded: neither a FLIC nor an AVI')),
    after.messages.join('\n'));
  assert.deepEqual(after.log.map((e) => e.id), ['001r002']);
  await broken.close();
});

test('a movie of another length than its line plays, named as check-paths names it', async () => {
  const page = await browser.newPage();
  await page.route('**/project/Img/001r002.flc', (route) => route.fulfill({ status: 200, body: makeFlic(32, 24, 3, 50) }));
  await page.goto(`${url}?start=001r002&wait=100000`);
  await page.waitForFunction(() => window.skelvanePlayer?.history !== undefined);
  await choosingAt(page, '001r002');
  const now = await player(page);
  assert.ok(now.messages.includes('Movie 001r002: Img/001r002.flc holds 3 frames; the frame count 11 makes 12'),
    now.messages.join('\n'));
  assert.equal(now.messages.filter((m) => m.includes('holds 3 frames')).length, 1);
  await page.close();
});

test('the page reads a faulty path list as check-paths does', async () => {
  const text = [
    '11 ; the count, never read',
    '1 001r002 4 +* +Exit N Exit Exit Exit 1 100 Exit',
    '2 001r003 4 +x +Exit N Exit Exit Exit 1 100 Exit',
    '3 001r004 4 +* +Exit Q Exit Exit Exit 1 100 Exit',
    '4 001R005 4 +* +Exit N Exit 12 Exit 1 100 Exit',
    '5 001r006 x4 +* +Exit N Exit Exit Exit 1 100 Exit',
    '6 001r007 4 +* +Exit N Exit Exit Exit 2 100 Exit',
    '7 001r008 4 +* +Exit N Exit Exit Exit 1 90 Exit',
    '8 001r009 4 +* +Exit N Exit',
    '9 001r010 4',
    '10 001r011 4 +* +Exit N Exit Exit Exit 1 100 Exit /* not a comment here',
    '11 001r012 4 +* +Exit N Exit Exit Exit 0',
    '/* never closed',
    '12 001r013 4 +* +Exit N Exit Exit Exit 1 100 Exit',
  ].join('\n');
  const folder = path.join(workDir, 'faulty');
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'PathList.TXT'), text);
  const check = spawnSync(skelvane, ['check-paths', folder], { encoding: 'utf8' });
  assert.equal(check.status, 1, check.stderr);
  const byChecker = check.stdout.split('\n').map((l) => l.match(/:(\d+): fault: (.*)$/)).filter(Boolean)
    .map((m) => `${m[1]}: ${m[2]}`).filter((f) => !f.includes('no movie file'));

  const page = await browser.newPage();
  await page.route('**/project/PathList.TXT', (route) => route.fulfill({ status: 200, body: text }));
  await page.goto(`${url}?wait=50`);
  await page.waitForFunction(() => window.skelvanePlayer?.state === 'ended');
  const byPage = (await player(page)).messages.map((m) => m.match(/^Line (\d+): (.*)$/)).filter(Boolean)
    .map((m) => `${m[1]}: ${m[2]}`);
  assert.equal(byPage.length, 10, byPage.join('\n'));
  assert.deepEqual(byPage.sort(), byChecker.sort());
  await page.close();
});

// Each movie's first frame comes one frame interval after the last frame of the one before, to the
// display refresh nearest that time.
function assertGapless(entries, refresh) {
  for (let k = 1; k < entries.length; k++) {
    const [before, next] = [entries[k - 1], entries[k]];
    const gap = next.firstShownAt - before.lastShownAt;
    assert.ok(Math.abs(gap - before.ms) <= 0.75 * refresh,
      `${next.id} starts ${gap.toFixed(1)} ms after the last frame of ${before.id} (a frame: ${before.ms} ms, ` +
      `the display: ${refresh.toFixed(1)} ms)`);
  }
}

test('the next movie starts one frame interval after the last frame of the one before', async () => {
  // 001r002 -> (forward, chosen while it plays) 002r004 -> (its only way) 004r901, over a slow network: only
  // a movie fetched while the one before plays can start on time.
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  await page.route('**/project/Img/**', (route) => setTimeout(() => route.continue(), 150));
  await page.goto(`${url}?seed=1&wait=100000&start=001r002`);
  await playing(page, '001r002');
  await page.keyboard.press('ArrowUp');
  const mid = await until(page, 'the middle of 002r004', (p) => p.current === '002r004' && p.frame >= 4);
  await page.screenshot({ path: path.join(screenshots, 'mid-movie.png') });
  assert.ok(mid.frame < 9);
  const now = await choosingAt(page, '004r901');
  const [a, b, c] = now.log;
  assert.deepEqual([a.id, b.id, c.id], ['001r002', '002r004', '004r901']);
  const refresh = await refreshOf(page);
  // Each plays at the fixture's 25 frames a second (a .fli counts in 70ths of a second: 3 of them).
  for (const e of [a, b]) {
    assert.ok(Math.abs(e.ms - 40) < 3, `${e.id} is played at ${e.ms} ms a frame`);
    const took = e.lastShownAt - e.firstShownAt;
    assert.ok(Math.abs(took - (e.frames - 1) * e.ms) <= e.ms + refresh + 1, `${e.id} took ${took.toFixed(1)} ms`);
  }
  assertGapless([a, b, c], refresh);
  await page.close();

  // The automatic choice (no wait) is as gapless as a chosen one: 003r004 (33 ms a frame) -> by its shares
  // 002r004 or 002r005 -> on.
  const text = `${fs.readFileSync(path.join(here, 'PathList.TXT'), 'utf8')}
  11 003r004    29 +*       +*       N 002r004 002r005 002r004 2  50 002r004 50 002r005\n`;
  const auto = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  await auto.route('**/project/PathList.TXT', (route) => route.fulfill({ status: 200, body: text }));
  await auto.goto(`${url}?seed=3&wait=0&start=003r004`);
  const played = await until(auto, 'two transitions', (p) => p.log.length >= 3);
  const autoRefresh = await refreshOf(auto);
  assertGapless(played.log.slice(0, 3), autoRefresh);
  const holds = played.log[0].holds;
  const off = holds.filter((h) => Math.abs(h - 33) > autoRefresh / 2);
  console.log(`# 003r004: ${holds.length} frames of 33 ms held ${holds.map((h) => h.toFixed(0)).join(' ')} ms ` +
    `(the display: ${autoRefresh.toFixed(1)} ms)`);
  assert.ok(off.length <= 2, `frames of 33 ms held for ${off.map((h) => h.toFixed(1)).join(', ')} ms`);
  // Whatever the jitter of the display's times, a frame of two refreshes is shown on two.
  const counts = await auto.evaluate(async () => {
    const { frameAt } = await import('/player/frame_clock.js');
    const out = [];
    for (const phase of [0, 3, 5, 12]) {
      let jitter = 11;
      const shown = new Map();
      for (let k = 0; k < 300; k++) {
        jitter = (jitter * 7919 + 13) % 101;
        const now = k * (1000 / 60) + (jitter / 100 - 0.5) * 0.8;
        const i = frameAt(now, phase, 1000 / 30, 1000 / 60);
        shown.set(i, (shown.get(i) ?? 0) + 1);
      }
      out.push([...shown].filter(([i]) => i > 0 && i < 140).map(([, n]) => n));
    }
    return out;
  });
  for (const c of counts) assert.ok(c.every((n) => n === 2), `refreshes a frame: ${c.join(' ')}`);
  await auto.close();
});

test('on a phone: the picture first and as wide as the screen, taps, swipes, the countdown, one button, the end', async () => {
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true });
  const page = await phone.newPage();
  await page.goto(`${url}?seed=1&wait=100000&start=001r002`);
  await playing(page, '001r002');
  const box = (selector) => page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width };
  }, selector);
  const picture = await box('#screen');
  // Whole multiples of its pixels in device pixels: 63 pixels 18 times over, 378 of the 390 points.
  assert.equal(await page.evaluate(() => document.getElementById('screen').dataset.scale), '18x18');
  assert.ok(picture.width > 0.9 * 390 && picture.right <= 390, JSON.stringify(picture));
  for (const side of ['left', 'forward', 'right']) {
    const b = await box(`#branch-${side}`);
    assert.ok(b.top >= picture.bottom && b.left >= 0 && b.right <= 390, `${side}: ${JSON.stringify(b)}`);
  }
  assert.ok((await box('#map')).top > (await box('#branches')).bottom);
  assert.match(await page.textContent('#hints'), /^Tap the picture/);
  await page.screenshot({ path: path.join(screenshots, 'phone-playing.png') });

  // A tap pauses and another resumes; a swipe to the left takes the left branch.
  await page.tap('#screen');
  await until(page, 'the pause', (p) => p.state === 'paused');
  await new Promise((r) => setTimeout(r, 400));
  await page.tap('#screen');
  await until(page, 'playing again', (p) => p.state === 'playing');
  const swipe = async (dx, dy) => {
    const c = { x: (picture.left + picture.right) / 2, y: (picture.top + picture.bottom) / 2 };
    await page.mouse.move(c.x, c.y);
    await page.mouse.down();
    await page.mouse.move(c.x + dx / 2, c.y + dy / 2);
    await page.mouse.move(c.x + dx, c.y + dy);
    await page.mouse.up();
  };
  await swipe(-120, 0);
  assert.ok(await page.evaluate(() => document.getElementById('branch-left').classList.contains('queued')));
  await playing(page, '002r003');
  // A route's end: no Exit buttons, then the end screen.
  assert.ok(await page.isHidden('#branches'));
  assert.ok(await page.isVisible('#route-ends'));
  await until(page, 'the end of the route', (p) => p.state === 'ended');
  assert.ok(await page.isVisible('#end-screen'));
  await page.screenshot({ path: path.join(screenshots, 'phone-end.png') });
  await page.close();

  // The countdown of the automatic choice marks the branch it will take, and takes it.
  const counting = await phone.newPage();
  await counting.goto(`${url}?seed=2&wait=1500&start=001r002`);
  const at = await choosingAt(counting, '001r002');
  const junction = await counting.evaluate(() => window.skelvanePlayer.junction);
  assert.equal(junction.auto, byShares(seededRandom(2)(), [['002r003', 33], ['002r004', 34], ['002r005', 33]]));
  assert.match(await counting.textContent('#countdown-text'), new RegExp(`^${junction.auto} in [12] s$`));
  assert.deepEqual(await counting.evaluate(() => [...document.querySelectorAll('#branches button.auto .target')]
    .map((t) => t.textContent)), [junction.auto]);
  await counting.screenshot({ path: path.join(screenshots, 'phone-countdown.png') });
  await until(counting, 'the automatic choice', (p) => p.current === junction.auto);
  assert.equal(at.state, 'choosing');
  // A junction that waits for the viewer says so.
  await counting.goto(`${url}?wait=0&start=004r901`);
  await choosingAt(counting, '004r901');
  assert.equal(await counting.textContent('#countdown-text'), 'This junction waits for you: choose a branch');
  // A swipe up takes the forward branch there.
  const r = await counting.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  await counting.mouse.move(r.x, r.y);
  await counting.mouse.down();
  await counting.mouse.move(r.x, r.y - 60);
  await counting.mouse.move(r.x, r.y - 120);
  await counting.mouse.up();
  await playing(counting, '901r002');
  await phone.close();
});

test('the desktop: controls, full screen, whole or smooth pixels, the address and the page options', async () => {
  const page = await openPlayer('seed=1&wait=100000&start=004r901');
  await page.setViewportSize({ width: 1280, height: 800 });
  await choosingAt(page, '004r901');
  assert.match(await page.textContent('#hints'), /^Arrow keys choose the branch/);
  // Pixels 1.25 times as wide as high, in whole multiples: 5 device pixels wide for every 4 high.
  const [kx, ky] = (await page.evaluate(() => document.getElementById('screen').dataset.scale)).split('x').map(Number);
  assert.ok(ky >= 4 && kx === Math.round(ky * 1.25), `scale ${kx} x ${ky}`);
  await page.selectOption('#scale', 'smooth');
  assert.equal(await page.evaluate(() => document.getElementById('screen').dataset.scale), 'smooth');
  await page.screenshot({ path: path.join(screenshots, 'desktop-choice.png') });
  // The F key and a double click go full screen and back.
  await page.keyboard.press('f');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
  await page.keyboard.press('f');
  await page.waitForFunction(() => !document.fullscreenElement);
  await page.dblclick('#screen');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
  await page.evaluate(() => document.exitFullscreen());
  // On-screen back and pause.
  await page.click('#branch-left');
  await playing(page, '901v902');
  await page.click('#pause');
  await until(page, 'the pause', (p) => p.state === 'paused');
  await page.click('#pause');
  await page.click('#back');
  await until(page, 'back at the approach', (p) => p.current === '004r901');

  // The address follows the movie playing; a reload resumes there; the history API goes back to a jump.
  await page.keyboard.press('ArrowUp');
  await playing(page, '901r002');
  assert.match(await page.evaluate(() => location.search), /start=901r002/);
  await page.reload();
  await page.waitForFunction(() => window.skelvanePlayer?.current === '901r002');
  assert.equal(await page.inputValue('#start-movie'), '901r002');
  await page.selectOption('#start-movie', '002r004');
  await playing(page, '002r004');
  await page.goBack();
  await page.waitForFunction(() => window.skelvanePlayer?.current === '901r002');
  assert.equal(await page.inputValue('#start-movie'), '901r002');
  await page.close();

  // Page options that cannot be used are named; without a start the tour begins at the first line whose
  // route goes on (here the second: the first ends at once).
  const bad = await browser.newPage();
  const text = ['2', '1 002r003 7 -001r002 +Exit N Exit Exit Exit 1 100 Exit',
    '2 001r002 11 +* +002r003 N 002r003 002r004 002r005 3 33 002r003 34 002r004 33 002r005',
    '3 002r004 9 +* +* N 004r901 004r901 004r901 1 100 004r901', '4 002r005 8 +* +* N Exit Exit Exit 1 100 Exit'].join('\n');
  await bad.route('**/project/PathList.TXT', (route) => route.fulfill({ status: 200, body: text }));
  await bad.goto(`${url}?wait=abc&seed=1.5&memory=-1&scale=huge&colour=red`);
  await bad.waitForFunction(() => window.skelvanePlayer?.current);
  const { messages, current } = await player(bad);
  assert.equal(current, '001r002');
  for (const expected of ['wait=abc is no number of milliseconds', 'seed=1.5 is no whole number', 'memory=-1 is no number',
    'scale=huge is neither whole nor smooth', '"colour" is not known'])
    assert.ok(messages.some((m) => m.includes(expected)), `${expected}: ${messages.join('\n')}`);
  await bad.goto(`${url}?start=nope`);
  await bad.waitForFunction(() => window.skelvanePlayer?.current);
  assert.ok((await player(bad)).messages.some((m) => m === 'The page option start=nope names no movie of PathList.TXT: the tour starts at 001r002'));
  await bad.close();
});

test('the plan and the graph: drawn on a canvas, clicked and reached by keyboard, announced', async () => {
  const page = await openPlayer('seed=1&wait=100000&start=001r002');
  await page.waitForFunction(() => window.skelvanePlayer.map.tracksDone && window.skelvanePlayer.current === '001r002');
  const map = await page.evaluate(() => window.skelvanePlayer.map);
  assert.equal(map.tracks, 9);
  assert.equal(map.mode, 'plan');
  assert.deepEqual(map.ahead.sort(), ['002r003', '002r004', '002r005']);
  await choosingAt(page, '001r002');
  const said = await page.evaluate(() => window.skelvanePlayer.announced);
  assert.equal(said[0], 'Movie 001r002');
  assert.match(said.at(-1), /^Choose a branch/);
  assert.equal(await page.textContent('#announce'), said.at(-1));
  await page.screenshot({ path: path.join(screenshots, 'plan.png') });
  // A click on a movie's track goes there.
  const at = await page.evaluate(() => window.skelvanePlayer.mapPointOf('902v901'));
  const canvas = await page.evaluate(() => {
    const r = document.getElementById('map').getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  await page.mouse.click(canvas.x + at.x, canvas.y + at.y);
  await playing(page, '902v901');
  assert.equal(await page.inputValue('#start-movie'), '902v901');
  // By keyboard: Tab reaches the map; N picks the next movie, Enter goes there.
  await page.click('#view-graph');
  await page.focus('#view-graph');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'map-fit');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'map');
  await page.keyboard.press('n');
  assert.equal(await page.textContent('#announce'), '901r002 on the map: Enter goes there');
  // The arrow keys move the map while it has the focus, and choose no branch.
  await page.keyboard.press('ArrowLeft');
  assert.equal((await player(page)).current, '902v901');
  await page.keyboard.press('Enter');
  await playing(page, '901r002');
  await page.screenshot({ path: path.join(screenshots, 'graph.png') });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a long AVI tour keeps its movies within the memory budget', async () => {
  // 30 movies of 100 x 75 pixels in a ring, each with two branches ahead; the budget holds about eight.
  const folder = path.join(workDir, 'avi-tour');
  fs.mkdirSync(path.join(folder, 'Img'), { recursive: true });
  const ids = Array.from({ length: 30 }, (_, k) => `${String(k + 1).padStart(3, '0')}r${String(((k + 1) % 30) + 1).padStart(3, '0')}`);
  const lines = ids.map((id, k) => {
    const [a, b] = [ids[(k + 1) % 30], ids[(k + 2) % 30]];
    fs.writeFileSync(path.join(folder, 'Img', `${id}.avi`), makeAvi(100, 75, 6, 10, k));
    return `${k + 1} ${id} 5 +* +* N ${a} ${a} ${b} 2 50 ${a} 50 ${b}`;
  });
  fs.writeFileSync(path.join(folder, 'PathList.TXT'), `30\n${lines.join('\n')}\n`);
  const tour = serve(folder);
  const page = await browser.newPage();
  await page.goto(`${await tour.address}?wait=0&seed=5&memory=1.5`);
  let most = 0;
  const played = new Set();
  for (const end = Date.now() + 4000; Date.now() < end;) {
    const { memory, current } = await page.evaluate(() => ({ memory: window.skelvanePlayer.memory, current: window.skelvanePlayer.current }));
    most = Math.max(most, memory.bytes);
    played.add(current);
    await new Promise((r) => setTimeout(r, 15));
  }
  const { memory, log } = await page.evaluate(() => ({ memory: window.skelvanePlayer.memory, log: window.skelvanePlayer.log.length }));
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  console.log(`# AVI tour: ${log} movies played, at most ${(most / 2 ** 20).toFixed(2)} MB kept of ${(memory.budget / 2 ** 20).toFixed(2)}, ` +
    `${memory.released} released; the page's heap ${(heap.usedSize / 2 ** 20).toFixed(1)} MB` +
    (heap.backingStorageSize !== undefined ? `, array buffers ${(heap.backingStorageSize / 2 ** 20).toFixed(1)} MB` : ''));
  assert.ok(log > 40, `only ${log} movies played`);
  assert.ok(most <= memory.budget, `${most} bytes kept, the budget is ${memory.budget}`);
  assert.ok(memory.released > 20, `${memory.released} released`);
  if (heap.backingStorageSize !== undefined) assert.ok(heap.backingStorageSize < 8 * 2 ** 20);
  await page.close();
  tour.kill('SIGINT');
  await tour.exited;
});

test('a production of 5 000 movies opens and plays with its map drawn', async () => {
  const folder = path.join(workDir, 'five-thousand');
  makeProduction(folder, { movies: 5000 });
  const big = serve(folder);
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const opened = Date.now();
  await page.goto(`${await big.address}?wait=0&seed=1`);
  await page.waitForFunction(() => window.skelvanePlayer?.history.length >= 2, null, { timeout: 30000 });
  const playingAfter = Date.now() - opened;
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const busyPlaying = await busy();
  await page.waitForFunction(() => window.skelvanePlayer.map.tracksDone, null, { timeout: 60000 });
  const drawnAfter = Date.now() - opened;
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const map = await page.evaluate(() => window.skelvanePlayer.map);
  assert.equal(map.tracks, 5000);
  assert.equal(map.nodes, 5000);
  assert.equal(await page.evaluate(() => document.querySelectorAll(':not(option)').length < 400), true);
  await page.screenshot({ path: path.join(screenshots, 'plan-5000.png') });
  console.log(`# 5 000 movies: two transitions after ${playingAfter} ms (the main thread busy ${(busyPlaying * 1000).toFixed(0)} ms), ` +
    `every track drawn after ${drawnAfter} ms (busy ${(metrics.TaskDuration * 1000).toFixed(0)} ms: scripts ${(metrics.ScriptDuration * 1000).toFixed(0)} ms, ` +
    `layout ${(metrics.LayoutDuration * 1000).toFixed(0)} ms))`);
  assert.deepEqual((await player(page)).messages, []);
  await page.close();
  big.kill('SIGINT');
  await big.exited;
});

test('--port fixes the port and --open hands the address to the desktop\'s browser', async () => {
  const port = await new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => resolve(free));
    });
  });
  const bin = path.join(workDir, 'bin');
  const opened = path.join(workDir, 'opened');
  fs.mkdirSync(bin, { recursive: true });
  fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s' "$1" > '${opened}'\n`, { mode: 0o755 });
  const second = spawn(skelvane, ['play', production, '--port', String(port), '--open'],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, PATH: `${bin}:${process.env.PATH}` } });
  const exited = new Promise((resolve) => second.on('exit', (code) => resolve(code)));
  const printed = await new Promise((resolve, reject) => {
    let out = '';
    second.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(out);
    });
    second.on('exit', () => reject(new Error('skelvane play --port ended')));
  });
  assert.equal(printed, `http://127.0.0.1:${port}/\n`);
  const response = await fetch(`http://127.0.0.1:${port}/project/PathList.TXT`);
  assert.equal(response.status, 200);
  const end = Date.now() + 5000;
  while (!fs.existsSync(opened) && Date.now() < end) await new Promise((r) => setTimeout(r, 20));
  assert.equal(fs.readFileSync(opened, 'utf8'), `http://127.0.0.1:${port}/`);
  second.kill('SIGINT');
  assert.equal(await exited, 0);
});

test('Ctrl-C stops the server cleanly', async () => {
  server.kill('SIGINT');
  const { code } = await serverExit;
  assert.equal(code, 0);
  assert.match(server.stderr.stderrText(), /skelvane: stopped\n$/);
});
