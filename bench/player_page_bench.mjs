// The player's page on large productions, in the system's chromium: how long it takes to read and lay out
// a path list of 100 000 lines (start list, graph, the first movie asked for), and a production of 5 000
// movies to open, play two transitions and draw every camera track, with the main thread's busy time.
// Usage: node bench/player_page_bench.mjs build/skelvane [WORK_DIR]  (playwright-core from scripts/setup)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const tests = path.join(here, '..', 'tests', 'host', 'player', 'browser');
const { makeLongPathList, makeProduction } = await import(path.join(tests, 'make_production.mjs'));
const { chromium } = await import(path.join(tests, 'node_modules', 'playwright-core', 'index.mjs'));
const [skelvane, work = fs.mkdtempSync(path.join(os.tmpdir(), 'player-bench-'))] = process.argv.slice(2);
if (!skelvane) {
  console.error('usage: node bench/player_page_bench.mjs SKELVANE [WORK_DIR]');
  process.exit(2);
}

function serve(folder) {
  const child = spawn(skelvane, ['play', folder], { stdio: ['ignore', 'pipe', 'ignore'] });
  const address = new Promise((resolve) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^(http:\/\/127\.0\.0\.1:\d+\/)\n/);
      if (m) resolve(m[1]);
    });
  });
  return { child, address };
}

const browser = await chromium.launch({ executablePath: process.env.SKELVANE_CHROMIUM || '/usr/bin/chromium',
  headless: true, args: ['--no-sandbox'] });

async function measure(folder, query, ready, after) {
  const { child, address } = serve(folder);
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;
  const start = Date.now();
  await page.goto(`${await address}${query}`);
  await page.waitForFunction(ready, null, { timeout: 120000, polling: 20 });
  const figures = [[Date.now() - start, await busy()]];
  if (after) {
    await page.waitForFunction(after, null, { timeout: 120000, polling: 50 });
    figures.push([Date.now() - start, await busy()]);
    // Then how much of a core the page takes while the tour plays on.
    const [t, b] = [Date.now(), await busy()];
    await new Promise((r) => setTimeout(r, 5000));
    figures.push([Date.now() - t, (await busy()) - b]);
  }
  await page.close();
  child.kill('SIGINT');
  return figures;
}

const long = path.join(work, 'lines-100000');
makeLongPathList(long, 100000);
const [[readMs, readBusy]] = await measure(long, '?wait=100000',
  () => window.skelvanePlayer?.map.nodes === 100000 && document.getElementById('start-movie').options.length === 100000);
console.log(`path list of 100 000 lines: read, listed and laid out in ${readMs} ms (main thread busy ${readBusy.toFixed(0)} ms)`);

const big = path.join(work, 'movies-5000');
makeProduction(big, { movies: 5000 });
const [[openMs, openBusy], [drawnMs, drawnBusy], [playedMs, playedBusy]] = await measure(big, '?wait=0&seed=1',
  () => window.skelvanePlayer?.history.length >= 2, () => window.skelvanePlayer.map.tracksDone);
console.log(`5 000 movies: two transitions after ${openMs} ms (main thread busy ${openBusy.toFixed(0)} ms), ` +
  `every camera track drawn after ${drawnMs} ms (busy ${drawnBusy.toFixed(0)} ms), then playing with the plan ` +
  `drawn: ${((100 * playedBusy) / playedMs).toFixed(1)} % of the main thread`);
await browser.close();
