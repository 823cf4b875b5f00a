// The editor in the browser on a large scene: the 900-Gate network of produce_bench.cpp with a world of
// 100 000 triangles. Measures the time from starting `skelvane edit` to the page's first drawn frame, from
// a changed field of one Rail's rollup (its sides) to its new tube drawn, and the view's frame time while orbiting.
// Usage: node bench/editor_bench.mjs [BUILD_DIR] (default build). Needs chromium and playwright-core as the
// browser tests do.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const build = path.resolve(process.argv[2] || path.join(source, 'build'));
const { chromium } = await import(path.join(source, 'tests/host/player/browser/node_modules/playwright-core/index.mjs'));

// The grid network of produce_bench.cpp (GridNetwork), written the same way.
function gateName(n) {
  return n < 100 ? `Gate${String(n).padStart(2, '0')}` : `Gate${String(n).padStart(3, '0')}`;
}
function railLine(from, fromFront, to, toFront) {
  const name = `Rail${String(from).padStart(3, '0')}to${String(to).padStart(3, '0')}`;
  return `RAIL ${name} ${gateName(from)} ${fromFront ? 1 : 0} 0 1 ${gateName(to)} ${toFront ? 1 : 0} 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n`;
}
function gridNetwork(gates) {
  const side = Math.ceil(Math.sqrt(gates));
  let text = 'GATE_X 1 0\nGATE_Y 1 0\nGATE_Z 1 0\n';
  const gate = (n, x, y, yaw) => (text += `GATE ${gateName(n)} ${x} ${y} 5 ${yaw} 0 0 100 1 1 0 10 255 255 0\n`);
  for (let g = 0; g < gates; g++) gate(g, (g % side) * 100, Math.floor(g / side) * 100, 0);
  let vistas = 0;
  for (let g = 0; g + side + 1 < gates && vistas < 50; g += 100) {
    if (g % side === side - 1) continue;
    const x = (g % side) * 100 + 50, y = Math.floor(g / side) * 100 + 50;
    gate(900 + 2 * vistas, x - 2, y, 0);
    gate(901 + 2 * vistas, x + 2, y, 90);
    vistas++;
  }
  for (let g = 0; g < gates; g++) {
    if (g % side !== side - 1 && g + 1 < gates) text += railLine(g, true, g + 1, false);
    if (g + side < gates) text += railLine(g, true, g + side, false);
  }
  vistas = 0;
  for (let g = 0; g + side + 1 < gates && vistas < 50; g += 100) {
    if (g % side === side - 1) continue;
    const a = 900 + 2 * vistas, b = a + 1;
    text += railLine(g, true, a, false) + railLine(g + side + 1, false, a, true);
    text += railLine(g + 1, false, b, false) + railLine(g + side, true, b, true);
    text += `VIST VP${a}to${b} ${gateName(a)} ${gateName(b)} 32 255 0 255\n`;
    vistas++;
  }
  return text + 'END\n';
}

// A city of boxes under the network, 12 triangles each: 8334 boxes are 100 008 triangles.
function boxWorld(boxes, extent) {
  const lines = [];
  const side = Math.ceil(Math.sqrt(boxes));
  const step = extent / side;
  let v = 0;
  for (let i = 0; i < boxes; i++) {
    const x = (i % side) * step, y = Math.floor(i / side) * step, h = 4 + ((i * 7919) % 23);
    const s = step * 0.3;
    for (const [dx, dy, dz] of [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0, 0, 1], [1, 0, 1], [1, 1, 1], [0, 1, 1]])
      lines.push(`v ${x + dx * s} ${y + dy * s} ${dz * h - 20}`);
    const q = [[1, 2, 3, 4], [5, 8, 7, 6], [1, 5, 6, 2], [2, 6, 7, 3], [3, 7, 8, 4], [4, 8, 5, 1]];
    for (const [a, b, c, d] of q) lines.push(`f ${v + a} ${v + b} ${v + c}`, `f ${v + a} ${v + c} ${v + d}`);
    v += 8;
  }
  return lines.join('\n') + '\n';
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'editor-bench-'));
const network = path.join(work, 'grid900.txt');
const world = path.join(work, 'world.obj');
fs.writeFileSync(network, gridNetwork(Number(process.env.GATES || 900)));
fs.writeFileSync(world, boxWorld(8334, 3000));

const browser = await chromium.launch({ executablePath: process.env.SKELVANE_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox', '--disable-dev-shm-usage'] });
const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
page.on('crash', () => console.log('the page crashed'));
page.on('pageerror', (e) => console.log('page error:', e.message));
const started = performance.now();
const editor = spawn(path.join(build, 'skelvane'), ['edit', network, '--world', world], { stdio: ['ignore', 'pipe', 'inherit'] });
editor.on('exit', (code, signal) => console.log('skelvane edit ended', code, signal));
const url = await new Promise((r) => editor.stdout.once('data', (d) => r(String(d).trim())));
const served = performance.now();
await page.goto(url);
await page.waitForFunction(() => window.skelvaneEditor && window.skelvaneEditor.firstFrameAt > 0, null, { timeout: 120000 });
// A render call only queues the frame for the browser's GL; reading a pixel back waits until it is drawn.
await page.evaluate(() => window.skelvaneEditor.view.finish());
const firstFrame = performance.now();
console.log(`first frame after ${(performance.now() - started).toFixed(0)} ms`);
const scene = await page.evaluate(() => {
  const nodes = window.skelvaneEditor.state().host.nodes;
  return { nodes: nodes.length, triangles: nodes.reduce((t, n) => t + (n.triangles || 0), 0) };
});

// One Rail selected, then its number of sides changed in its rollup: from the command to the new tube drawn.
const rail = 'Rail000to001';
await page.evaluate((name) => {
  const n = window.skelvaneEditor.nodeNamed(name);
  window.skelvaneEditor.command({ op: 'select', ids: [n.id], mode: 'replace' });
}, rail);
await page.waitForFunction((name) => window.skelvaneEditor.state().host.rollups.some((r) => r.controls.some((c) => c.id === 1017)) &&
  window.skelvaneEditor.state().host.selection[0] === name && !window.skelvaneEditor.state().busy, rail);
console.log('the Rail is selected');
const edits = [];
for (let i = 0; i < 5; i++) {
  edits.push(await page.evaluate(async (name) => {
    const e = window.skelvaneEditor;
    const before = e.drawnTriangles(name);
    const page = e.state().host.rollups.find((r) => r.controls.some((c) => c.id === 1017));
    const sides = Number(page.controls.find((c) => c.id === 1017).text);
    while (e.state().busy) await new Promise((r) => setTimeout(r, 1));
    const t0 = performance.now();
    await e.command({ op: 'rollup', action: { kind: 'set', control: 1017, text: String(sides >= 16 ? 3 : sides + 1) } });
    while (e.drawnTriangles(name) === before) {
      if (performance.now() - t0 > 10000) return NaN;
      await new Promise((r) => setTimeout(r, 1));
    }
    // The new tube is on screen once the frame the view asked for when it took the mesh is drawn.
    const drawn = e.view.framesDrawn;
    while (e.view.pending && e.view.framesDrawn === drawn) await new Promise((r) => setTimeout(r, 1));
    e.view.finish();
    return performance.now() - t0;
  }, rail));
  console.log(`edit ${i}: ${edits.at(-1)} ms`);
}

// The view turned about its target a degree a frame, for 240 frames.
const orbit = await page.evaluate(async () => {
  const view = window.skelvaneEditor.view;
  view.frameAll();
  await new Promise((r) => requestAnimationFrame(r));
  view.frameTimes.length = 0;
  const t0 = performance.now();
  for (let i = 0; i < 240; i++) {
    view.orbitBy(Math.PI / 180);
    await new Promise((r) => requestAnimationFrame(r));
  }
  view.finish();
  const render = view.frameTimes.slice().sort((a, b) => a - b);
  return { interval: (performance.now() - t0) / 240, median: render[render.length >> 1], worst: render.at(-1) };
});

await browser.close();
editor.kill('SIGINT');
fs.rmSync(work, { recursive: true, force: true });
const ms = (x) => `${x.toFixed(0)} ms`;
console.log(`scene: ${scene.nodes} nodes, ${scene.triangles} triangles`);
console.log(`open to first drawn frame: ${ms(firstFrame - started)} (host ready and serving after ${ms(served - started)})`);
console.log(`field change to the new tube drawn: ${edits.map(ms).join(', ')} (median ${ms(edits.slice().sort((a, b) => a - b)[2])})`);
console.log(`orbit: ${orbit.interval.toFixed(1)} ms a frame; render call median ${orbit.median.toFixed(1)} ms, worst ${orbit.worst.toFixed(1)} ms`);
