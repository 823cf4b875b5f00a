// The player's page on a path list of 100 000 lines (no movies): the time from opening the address until
// the page has read and laid out the list and left its loading state, in the system's chromium.
//   node bench/player_page_bench.mjs build/skelvane [LINES]
// (playwright-core from tests/host/player/browser/node_modules, installed by scripts/setup)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, '../tests/host/player/browser/node_modules/playwright-core/index.mjs'));
const [program, wanted = '100000'] = process.argv.slice(2);
const lines = Number(wanted);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'skelvane-page-bench-'));
fs.mkdirSync(path.join(folder, 'Img'));
const ids = [];
for (let i = 0; i < lines; i++) {
  const a = Math.floor(i / 999);
  const b = (i % 999) + (i % 999 >= a ? 1 : 0);
  ids.push(`${String(a).padStart(3, '0')}r${String(b).padStart(3, '0')}`);
}
let text = `${lines}\n\n`;
for (let i = 0; i < lines; i++) {
  const next = ids[(i * 7 + 1) % lines];
  text += `   ${i + 1} ${ids[i]}    40 +*       +${next} N ${next} ${next} ${next} 1 100 ${next}\n`;
}
fs.writeFileSync(path.join(folder, 'PathList.TXT'), text);

const server = spawn(program, ['play', folder], { stdio: ['ignore', 'pipe', 'ignore'] });
const url = await new Promise((resolve) => server.stdout.on('data', (d) => resolve(String(d).trim())));
const browser = await chromium.launch({ executablePath: process.env.SKELVANE_CHROMIUM || '/usr/bin/chromium',
  headless: true, args: ['--no-sandbox'] });
const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
const start = Date.now();
await page.goto(`${url}?wait=0`);
await page.waitForFunction(() => window.skelvanePlayer && window.skelvanePlayer.state !== 'loading', null,
  { timeout: 120000 });
const ready = Date.now() - start;
const nodes = await page.evaluate(() => window.skelvanePlayer.map.nodes);
console.log(`${lines} lines: read and laid out (${nodes} movies on the map) ${ready} ms after the address was opened`);
await browser.close();
server.kill('SIGINT');
fs.rmSync(folder, { recursive: true, force: true });
