// A production published with `skelvane publish` and served by a plain static server (python3's), with no
// program of ours running: the page plays it and tells the same faults as when `skelvane play` serves the
// project itself. Usage: node site_test.mjs SKELVANE WORK_DIR. Exits 77 (skipped) when chromium,
// playwright-core or python3 is missing.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [skelvaneArg, workDir] = process.argv.slice(2);
const skelvane = skelvaneArg && path.resolve(skelvaneArg);
if (!skelvaneArg || !workDir) {
  console.error('usage: node site_test.mjs SKELVANE WORK_DIR');
  process.exit(2);
}
const SKIPPED = 77;
const chromiumPath = process.env.SKELVANE_CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromiumPath)) {
  console.log(`SKIPPED: no chromium at ${chromiumPath} (scripts/setup installs it)`);
  process.exit(SKIPPED);
}
if (spawnSync('python3', ['--version']).status !== 0) {
  console.log('SKIPPED: no python3 to serve the site');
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
