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

const here = path.dirname(fileURLToPath(import.meta.url));
const [skelvane, workDir] = process.argv.slice(2);
if (!skelvane || !workDir) {
  console.error('usage: node player_test.mjs SKELVANE WORK_DIR');
  process.exit(2);
}
const SKIPPED = 77;
const chromiumPath = process.env.SKELVANE_CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromiumPath)) {
  console.log(`SKIPPED: no chromium at ${chromiumPath} (scripts/setup installs it)`);
  process.exit(SKIPPED);
}
let chromium;
try {
  ({ chromium } = await import(path.join(here, 'node_modules/playwright-core/index.mjs')));
} catch {
  console.log('SKIPPED: playwright-core is not installed beside the browser tests (scripts/setup installs it)');
  process.exit(SKIPPED);
}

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
  const chunk = (type, body) => {
    const b = Buffer.alloc(6 + body.length + (body.length % 2));
    b.writeUInt32LE(b.length, 0);
    b.writeUInt16LE(type, 4);
    body.copy(b, 6);
    return b;
  };
  const frame = (subs) => {
    const head = Buffer.alloc(16);
    const body = Buffer.concat(subs);
    head.writeUInt32LE(16 + body.length, 0);
    head.writeUInt16LE(0xf1fa, 4);
    head.writeUInt16LE(subs.length, 6);
    return Buffer.concat([head, body]);
  };
  const palette = Buffer.alloc(2 + 2 + 768);
  palette.writeUInt16LE(1, 0); // one packet: skip 0, 256 colours
  for (let i = 0; i < 256; i++) palette.set([(i * 7) & 255, (i * 13) & 255, 255 - i], 4 + 3 * i);
  const pixels = (k) => Buffer.from(Array.from({ length: width * height }, (_, i) => (i * 5 + k * 31) & 255));
  const frames = [
    frame([chunk(4, palette), chunk(16, pixels(0))]),
    frame([chunk(13, Buffer.alloc(0))]),
    frame([chunk(16, pixels(1))]),
  ];
  const header = Buffer.alloc(128);
  const size = 128 + frames.reduce((n, f) => n + f.length, 0);
  header.writeUInt32LE(size, 0);
  header.writeUInt16LE(0xaf12, 4);
  header.writeUInt16LE(frames.length, 6);
  header.writeUInt16LE(width, 8);
  header.writeUInt16LE(height, 10);
  header.writeUInt16LE(8, 12);
  header.writeUInt16LE(3, 14); // written whole
  header.writeUInt32LE(100, 16); // ms a frame
  header.writeUInt16LE(1, 38); // pixel aspect
  header.writeUInt16LE(1, 40);
  header.writeUInt32LE(128, 80); // the first and the second frame
  header.writeUInt32LE(128 + frames[0].length, 84);
  return Buffer.concat([header, ...frames]);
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

  server = spawn(skelvane, ['play', production], { stdio: ['ignore', 'pipe', 'pipe'] });
  serverExit = new Promise((resolve) => server.on('exit', (code, signal) => resolve({ code, signal })));
  let stderr = '';
  server.stderr.on('data', (d) => (stderr += d));
  server.stderr.stderrText = () => stderr;
  url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^(http:\/\/127\.0\.0\.1:\d+\/)\n/);
      if (m) resolve(m[1]);
    });
    server.on('exit', () => reject(new Error(`skelvane play ended: ${stderr}`)));
  });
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
  const page = await openPlayer('seed=1&wait=100000');
  const current = () => page.evaluate(() => [...document.querySelectorAll('#map .node.current')].map((n) => n.dataset.id));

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
  await page.keyboard.press('ArrowUp');
  await playing(page, '002r004');
  // One way on only: no choice to make.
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

  // 002r005 leads on to 005r001 or to a movie without its file by halves: a second draw.
  const seed = [...Array(200).keys()].find((s) => byShares(seededRandom(s)(), junction) === '002r005');
  const random = seededRandom(seed);
  random();
  const second = byShares(random(), [['005r001', 50], ['005r006', 50]]);
  const page = await openPlayer(`seed=${seed}&wait=50`);
  const now = await until(page, 'the second branch', (p) => p.history.length >= 2);
  assert.deepEqual(now.history.slice(0, 2), ['001r002', '002r005']);
  assert.equal(now.history[2] ?? now.current, second);
  await page.close();
});

test('a missing movie and a movie no line defines are named in the page, and the rest plays', async () => {
  const page = await openPlayer('start=005r006&wait=50');
  const now = await until(page, 'the route to end', (p) => p.state === 'ended');
  assert.ok(now.messages.some((m) => m.includes('005r006') && m.includes('no movie file')), now.messages.join('\n'));
  assert.ok(now.messages.some((m) => m.includes('006r099') && m.includes('not defined')), now.messages.join('\n'));
  const shown = await page.evaluate(() => [...document.querySelectorAll('#messages li')].map((li) => li.textContent));
  assert.deepEqual(shown, now.messages);
  // Its only branch that leads anywhere is taken.
  assert.deepEqual(now.log.map((e) => e.id), ['002r003']);
  assert.equal(now.log[0].frames, 8);
  assert.ok(await page.evaluate(() => document.querySelector('#map .node[data-id="005r006"]').classList.contains('missing')));
  // A movie that was never played is no place to go back to.
  assert.deepEqual(now.history, []);
  await page.close();

  // A movie file that cannot be decoded is named with the reason, and the route goes on without it.
  const broken = await browser.newPage();
  await broken.route('**/project/Img/002r003.fli', (route) => route.fulfill({ status: 200, body: 'not a movie at all' }));
  await broken.goto(`${url}?start=002r003&wait=50`);
  await broken.waitForFunction(() => window.skelvanePlayer !== undefined);
  const after = await until(broken, 'the route to end', (p) => p.state === 'ended');
  assert.ok(after.messages.some((m) => m.includes('Img/002r003.fli cannot be decoded: neither a FLIC nor an AVI')),
    after.messages.join('\n'));
  assert.deepEqual(after.log, []);
  assert.ok(await broken.isVisible('#end-screen'));
  await broken.close();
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

test('the next movie starts within one frame interval of the last frame of the one before', async () => {
  // 001r002 -> (forward, chosen while it plays) 002r004 -> (its only way) 004r901, over a slow network: only
  // a movie fetched while the one before plays can start on time.
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  await page.route('**/project/Img/**', (route) => setTimeout(() => route.continue(), 150));
  await page.goto(`${url}?seed=1&wait=100000`);
  await playing(page, '001r002');
  await page.keyboard.press('ArrowUp');
  const mid = await until(page, 'the middle of 002r004', (p) => p.current === '002r004' && p.frame >= 4);
  await page.screenshot({ path: path.join(screenshots, 'mid-movie.png') });
  assert.ok(mid.frame < 9);
  const now = await choosingAt(page, '004r901');
  const [a, b, c] = now.log;
  assert.deepEqual([a.id, b.id, c.id], ['001r002', '002r004', '004r901']);
  // Nothing reaches the screen between two of the display's refreshes: that much later is on time.
  const refresh = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => {
      times.push(t);
      if (times.length < 30) return requestAnimationFrame(step);
      const deltas = times.slice(1).map((x, i) => x - times[i]).sort((p, q) => p - q);
      return resolve(deltas[deltas.length >> 1]);
    };
    requestAnimationFrame(step);
  }));
  // Each plays at the fixture's 25 frames a second (a .fli counts in 70ths of a second: 3 of them).
  for (const e of [a, b]) {
    assert.ok(Math.abs(e.ms - 40) < 3, `${e.id} is played at ${e.ms} ms a frame`);
    const took = e.lastShownAt - e.firstShownAt;
    assert.ok(Math.abs(took - (e.frames - 1) * e.ms) <= e.ms + refresh + 1, `${e.id} took ${took.toFixed(1)} ms`);
  }
  for (const [before, next] of [[a, b], [b, c]]) {
    const gap = next.firstShownAt - before.lastShownAt;
    assert.ok(gap <= before.ms + refresh + 1,
      `${next.id} starts ${gap.toFixed(1)} ms after the last frame of ${before.id} (a frame: ${before.ms} ms, ` +
      `the display: ${refresh.toFixed(1)} ms)`);
  }
  await page.close();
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
