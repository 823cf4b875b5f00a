// A production published with `skelvane publish` and served by a plain static server (python3's), with no
// program of ours running: the page plays it and tells the same faults as when `skelvane play` serves the
// project itself; its MP4 movies follow each other in one video element one frame interval apart. Usage: node site_test.mjs SKELVANE WORK_DIR. Exits 77 (skipped) when chromium,
// playwright-core or python3 is missing.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SKIPPED, chromiumOrSkip, refreshOf } from './browser_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [skelvaneArg, workDir] = process.argv.slice(2);
const skelvane = skelvaneArg && path.resolve(skelvaneArg);
if (!skelvaneArg || !workDir) {
  console.error('usage: node site_test.mjs SKELVANE WORK_DIR');
  process.exit(2);
}
if (spawnSync('python3', ['--version']).status !== 0) {
  console.log('SKIPPED: no python3 to serve the site');
  process.exit(SKIPPED);
}
const { chromium, chromiumPath } = await chromiumOrSkip();

const production = path.join(workDir, 'production');
const site = path.join(workDir, 'site');
const servers = [];
let browser;

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts a server and waits until it answers at url.
async function serve(command, args, url) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  servers.push(child);
  let said = '';
  child.stdout.on('data', (d) => (said += d));
  child.stderr.on('data', (d) => (said += d));
  for (let tries = 0; ; tries++) {
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // not listening yet
    }
    if (tries > 100 || child.exitCode !== null) throw new Error(`${command} does not serve ${url}: ${said}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The messages the page shows once it has looked at every movie.
async function pageMessages(url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${url}?wait=100000&start=001r002`);
  await page.waitForFunction(() => window.skelvanePlayer?.state === 'playing', null, { timeout: 15000 });
  // Every movie fetched and checked: the messages stop growing.
  let last = -1;
  for (let still = 0; still < 10; ) {
    const count = await page.evaluate(() => window.skelvanePlayer.messages.length);
    still = count === last ? still + 1 : 0;
    last = count;
    await new Promise((r) => setTimeout(r, 100));
  }
  const messages = await page.evaluate(() => [...window.skelvanePlayer.messages]);
  await page.close();
  assert.deepEqual(errors, []);
  return messages;
}

before(async () => {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(path.join(production, 'Img'), { recursive: true });
  fs.copyFileSync(path.join(here, 'PathList.TXT'), path.join(production, 'PathList.TXT'));
  const render = spawnSync(skelvane, ['run', path.join(here, 'fixture.script')], { cwd: production, encoding: 'utf8' });
  assert.equal(render.status, 0, `the fixture's movies are not rendered: ${render.stderr}`);
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  for (const child of servers) if (child.exitCode === null) child.kill('SIGKILL');
});

test('a published site served as plain files plays and tells the faults the program tells', async () => {
  // The fixture has faults (a missing movie, an undefined branch): published only when forced.
  const refused = spawnSync(skelvane, ['publish', production, site], { encoding: 'utf8' });
  assert.equal(refused.status, 1, refused.stderr);
  assert.equal(fs.existsSync(site), false);
  const published = spawnSync(skelvane, ['publish', production, site, '--force'], { encoding: 'utf8' });
  assert.equal(published.status, 0, published.stderr);
  assert.match(published.stdout, /python3 -m http\.server --directory /);

  const staticPort = await freePort();
  const staticUrl = `http://127.0.0.1:${staticPort}/`;
  await serve('python3', ['-m', 'http.server', String(staticPort), '--bind', '127.0.0.1', '--directory', site], staticUrl);
  const playPort = await freePort();
  const playUrl = `http://127.0.0.1:${playPort}/`;
  await serve(skelvane, ['play', production, '--port', String(playPort)], playUrl);

  const fromSite = await pageMessages(staticUrl);
  const fromProgram = await pageMessages(playUrl);
  assert.ok(fromSite.some((m) => m.includes('006r099')), `the undefined branch is told: ${fromSite.join(' | ')}`);
  assert.deepEqual([...fromSite].sort(), [...fromProgram].sort());
});

// The player's fixture rendered as MP4 at even sizes, published and served as plain files.
function publishMp4Fixture() {
  const mp4 = path.join(workDir, 'mp4');
  fs.mkdirSync(path.join(mp4, 'Img'), { recursive: true });
  fs.copyFileSync(path.join(here, 'PathList.TXT'), path.join(mp4, 'PathList.TXT'));
  const script = fs.readFileSync(path.join(here, 'fixture.script'), 'utf8')
    .replace(/render output (Img\/\w+)\.(flc|fli|avi)/g, 'render output $1.mp4')
    .replace(/render size (\d+) (\d+)/g, (_, w, h) => `render size ${w - (w % 2)} ${h - (h % 2)}`);
  fs.writeFileSync(path.join(mp4, 'fixture.script'), script);
  const render = spawnSync(skelvane, ['run', 'fixture.script'], { cwd: mp4, encoding: 'utf8' });
  assert.equal(render.status, 0, `the MP4 movies are not rendered: ${render.stderr}`);
  const out = path.join(workDir, 'mp4-site');
  const published = spawnSync(skelvane, ['publish', mp4, out, '--force'], { encoding: 'utf8' });
  assert.equal(published.status, 0, published.stderr);
  return out;
}

const tour = (page) => page.evaluate(() => {
  const p = window.skelvanePlayer;
  const video = document.getElementById('video-screen');
  return { state: p.state, current: p.current, frame: p.frame, log: p.log.map((e) => ({ ...e })),
    video: video && !video.hidden, buffered: video?.buffered.length ? video.buffered.start(0) : 0,
    ranges: video ? Array.from({ length: video.buffered.length }, (_, i) => [video.buffered.start(i), video.buffered.end(i)]) : [] };
});

async function until(page, what, test, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const now = await tour(page);
    if (test(now)) return now;
    if (Date.now() > end) assert.fail(`waited in vain for ${what}; the player is at ${JSON.stringify(now).slice(0, 400)}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

// Each movie's first frame is presented one frame interval after the last frame of the one before (to the
// display refresh nearest that time), and every frame of each is presented.
function assertGapless(entries, refresh) {
  for (let k = 1; k < entries.length; k++) {
    const [before, next] = [entries[k - 1], entries[k]];
    const gap = next.firstShownAt - before.lastShownAt;
    assert.ok(Math.abs(gap - before.ms) <= 0.75 * refresh,
      `${next.id} starts ${gap.toFixed(1)} ms after the last frame of ${before.id} (a frame: ${before.ms} ms, ` +
      `the display: ${refresh.toFixed(1)} ms)`);
    console.log(`# ${before.id} -> ${next.id}: ${gap.toFixed(1)} ms (a frame: ${before.ms.toFixed(1)} ms)`);
    assert.equal(before.holds.length, before.frames - 1, `${before.id}: a frame was not presented`);
  }
}

// A frame the browser did not present spoils the measurement (a loaded machine drops frames); such a tour
// is taken again, and only the last of a few tries must show every frame.
const framesDropped = (entries) => entries.slice(0, -1).some((e) => e.holds.length !== e.frames - 1);
const kTries = 3;

test('MP4 movies of a published site follow each other one frame interval apart in one video element', async () => {
  const mp4Site = publishMp4Fixture();
  const port = await freePort();
  const siteUrl = `http://127.0.0.1:${port}/`;
  await serve('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', mp4Site], siteUrl);

  // Chosen while it plays: 001r002 -> (forward) 002r004 -> (its only way, queued) 004r901, which waits.
  const errors = [];
  let page;
  for (let attempt = 1; ; attempt++) {
    page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${siteUrl}?seed=1&wait=100000&start=001r002`);
    await until(page, '001r002 playing', (p) => p.current === '001r002' && p.state === 'playing' && p.frame >= 1);
    await page.keyboard.press('ArrowUp');
    const now = await until(page, 'the choice at 004r901', (p) => p.current === '004r901' && p.state === 'choosing');
    assert.ok(now.video, 'the movies play in the video element');
    assert.deepEqual(now.log.map((e) => e.id), ['001r002', '002r004', '004r901']);
    const refresh = await refreshOf(page);
    if (attempt < kTries && framesDropped(now.log)) {
      console.log(`# try ${attempt}: the browser dropped a frame; measuring again`);
      await page.close();
      continue;
    }
    assertGapless(now.log, refresh);
    break;
  }
  // Chosen at the junction, after the wait began: the video holds the last frame, then goes on.
  await page.keyboard.press('ArrowLeft');
  // The movies behind the viewer leave the buffer.
  await until(page, 'the vista movie with the buffer trimmed', (p) => p.current === '901v902' && p.buffered > 0);
  await page.close();

  // The automatic choice (no wait): 002r005 -> by its shares 005r001 (005r006 has no file) -> its only way.
  for (let attempt = 1; ; attempt++) {
    const auto = await browser.newPage({ viewport: { width: 1100, height: 700 } });
    auto.on('pageerror', (e) => errors.push(e.message));
    await auto.goto(`${siteUrl}?seed=3&wait=0&start=002r005`);
    const played = await until(auto, 'two transitions', (p) => p.log.length >= 3 && p.log[2].firstShownAt);
    assert.deepEqual(played.log.slice(0, 3).map((e) => e.id), ['002r005', '005r001', '001r002']);
    const refresh = await refreshOf(auto);
    await auto.close();
    if (attempt < kTries && framesDropped(played.log.slice(0, 3))) {
      console.log(`# try ${attempt}: the browser dropped a frame; measuring again`);
      continue;
    }
    assertGapless(played.log.slice(0, 3), refresh);
    break;
  }
  assert.deepEqual(errors, []);
});

test('the page reads MP4 and WebM movies as check-paths does and refuses damaged ones with a reason', async () => {
  const dir = path.join(workDir, 'coded');
  fs.mkdirSync(dir, { recursive: true });
  const script = ['framerate 25', 'range 0 6', 'create box Ground 0 0 -100 0 0 0 200', 'create camera Cam 0 -50 20 0 0 0 50',
    'render size 32 24', 'render output m.mp4', 'render', 'render output m.webm', 'render', ''].join('\n');
  fs.writeFileSync(path.join(dir, 'movies.script'), script);
  const render = spawnSync(skelvane, ['run', 'movies.script'], { cwd: dir, encoding: 'utf8' });
  assert.equal(render.status, 0, render.stderr);
  const port = await freePort();
  const dirUrl = `http://127.0.0.1:${port}/`;
  fs.mkdirSync(path.join(dir, 'player'), { recursive: true });
  fs.copyFileSync(path.join(here, '../../../../host/player/web/coded_movies.js'), path.join(dir, 'player', 'coded_movies.js'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>movies</title>');
  await serve('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', dir], dirUrl);
  const page = await browser.newPage();
  await page.goto(dirUrl);
  const found = await page.evaluate(async () => {
    const { openCodedMovie } = await import('/player/coded_movies.js');
    const out = { read: {}, wrong: [] };
    let seed = 7;
    const next = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0);
    for (const name of ['m.mp4', 'm.webm']) {
      const bytes = new Uint8Array(await (await fetch(name)).arrayBuffer());
      const { movie, error } = openCodedMovie(bytes.buffer.slice(0));
      out.read[name] = error ?? [movie.width, movie.height, movie.frames, movie.ms];
      const grown = new Uint8Array(bytes.length + 1);
      grown.set(bytes);
      for (const [what, b] of [['cut by a byte', bytes.slice(0, -1)], ['cut in half', bytes.slice(0, bytes.length >> 1)],
        ['grown by a byte', grown]])
        if (!openCodedMovie(b.buffer).error) out.wrong.push(`${name} ${what} is taken for a movie`);
      for (let k = 0; k < 200; k++) {
        const b = bytes.slice();
        for (let n = 0; n < 1 + (k % 4); n++) b[next() % b.length] = next() & 255;
        const opened = openCodedMovie(b.buffer);
        if (!opened.movie && typeof opened.error !== 'string') out.wrong.push(`${name} damaged: no reason`);
      }
    }
    return out;
  });
  await page.close();
  assert.deepEqual(found.wrong, []);
  assert.deepEqual(found.read, { 'm.mp4': [32, 24, 7, 40], 'm.webm': [32, 24, 7, 40] });
});
