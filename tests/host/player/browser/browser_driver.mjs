// What every browser test shares: the system's chromium driven by playwright-core (installed beside this
// file), or a skip (exit 77) when either is missing; and the display's refresh interval as a page sees it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SKIPPED = 77;
const here = path.dirname(fileURLToPath(import.meta.url));

// The chromium driver, { chromium, chromiumPath }; exits as skipped when there is none.
export async function chromiumOrSkip() {
  const chromiumPath = process.env.SKELVANE_CHROMIUM || '/usr/bin/chromium';
  if (!fs.existsSync(chromiumPath)) {
    console.log(`SKIPPED: no chromium at ${chromiumPath} (scripts/setup installs it)`);
    process.exit(SKIPPED);
  }
  try {
    const { chromium } = await import(path.join(here, 'node_modules/playwright-core/index.mjs'));
    return { chromium, chromiumPath };
  } catch {
    console.log('SKIPPED: playwright-core is not installed beside the browser tests (scripts/setup installs it)');
    process.exit(SKIPPED);
  }
}

// The median interval between animation frames, in milliseconds.
export const refreshOf = (page) => page.evaluate(() => new Promise((resolve) => {
  const times = [];
  const step = (t) => {
    times.push(t);
    if (times.length < 30) return requestAnimationFrame(step);
    const deltas = times.slice(1).map((x, i) => x - times[i]).sort((p, q) => p - q);
    return resolve(deltas[deltas.length >> 1]);
  };
  requestAnimationFrame(step);
}));
