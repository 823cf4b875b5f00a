// The editor in a real browser: the system's chromium, driven headless by playwright-core (installed beside
// the player's browser tests), edits the bundled example network served by `skelvane edit`.
// Usage: node editor_test.mjs SKELVANE SOURCE_DIR WORK_DIR. Exits 77 (skipped) without chromium or
// playwright-core.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromiumOrSkip } from '../../player/browser/browser_driver.mjs';

const [skelvane, sourceDir, workDir] = process.argv.slice(2);
if (!skelvane || !sourceDir || !workDir) {
  console.error('usage: node editor_test.mjs SKELVANE SOURCE_DIR WORK_DIR');
  process.exit(2);
}
const { chromium, chromiumPath } = await chromiumOrSkip();

const network = path.join(sourceDir, 'examples/production/network.txt');
const MODELING = 'Skelvane Modeling';
const CHECK_ALL = 1042;
const SAVE_TEXT = 1037;
const RAIL = 'Rail001to002';
const SEGMENTATION_EDIT = 1023;
let editor;
let url;
let browser;
let page;
const errors = [];

async function state() {
  return page.evaluate(() => window.skelvaneEditor.state());
}

// Waits until the host has done the last command and asks nothing.
async function idle() {
  await page.waitForFunction(() => {
    const s = window.skelvaneEditor.state();
    return s && !s.busy && !s.question;
  });
}

// Opens a tab of the command panel and waits until the host shows its rollup of that title.
async function openPanel(panel, title) {
  await page.click(`#tabs button[data-panel=${panel}]`);
  await page.waitForFunction(([p, t]) => {
    const s = window.skelvaneEditor.state();
    return s && !s.busy && !s.question && s.host.panel === p && (!t || s.host.rollups.some((r) => r.title === t));
  }, [panel, title]);
}

before(async () => {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(workDir, { recursive: true });
  editor = spawn(skelvane, ['edit', network, '--project', path.join(workDir, 'project')], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  editor.stderr.on('data', (d) => (editor.errText = (editor.errText || '') + d));
  url = await new Promise((resolve, reject) => {
    editor.stdout.once('data', (d) => resolve(String(d).trim()));
    editor.once('exit', (code) => reject(new Error(`skelvane edit ended (${code}): ${editor.errText}`)));
  });
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.skelvaneEditor && window.skelvaneEditor.firstFrameAt > 0);
});

after(async () => {
  if (browser) await browser.close();
  if (editor && editor.exitCode === null) editor.kill('SIGKILL');
});

test('the page draws every control of every dialog template with its kind and text', async () => {
  const templates = await page.evaluate(async () => (await fetch('/api/templates')).json());
  assert.ok(Object.keys(templates).length >= 10, 'the module holds its dialog templates');
  for (const [id, layout] of Object.entries(templates)) {
    const drawn = await page.evaluate((l) => window.skelvaneEditor.drawTemplate(l), layout);
    assert.equal(drawn.length, layout.controls.length, `dialog ${id}: one element per control`);
    layout.controls.forEach((c, i) => {
      const d = drawn[i];
      assert.equal(d.id, c.id, `dialog ${id} control ${i}`);
      assert.equal(d.kind, c.kind, `dialog ${id} control ${c.id}`);
      if (c.text) assert.equal(d.text, c.text, `dialog ${id} control ${c.id}`);
      assert.equal(d.disabled, c.disabled, `dialog ${id} control ${c.id} disabled`);
    });
  }
});

test('the text file saved from the page is byte for byte the one a host script saves', async () => {
  const fromPage = path.join(workDir, 'from_page.txt');
  const fromScript = path.join(workDir, 'from_script.txt');
  await openPanel('modeling', MODELING);
  await page.click(`.rollup [data-control-id="${SAVE_TEXT}"]`);
  // The coordinate transform of the file first, left as it is: Enter gives its default button, Save.
  await page.waitForSelector('.window.dialog[data-dialog-id="114"]');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.window.chooser');
  await page.fill('.window.chooser input[aria-label="File name"]', fromPage);
  await page.keyboard.press('Enter');
  // The plug-in says what it saved, in a box answered here.
  await page.waitForSelector('.window.message');
  assert.match(await page.textContent('.window.message .title'), /Saved to text file/);
  await page.click('.window.message .buttons button');
  await idle();
  const script = [`answer file ${network}`, 'press modeling 1038', `answer file ${fromScript}`, 'press modeling 1037', ''];
  const run = spawnSync(skelvane, ['run', '-'], { input: script.join('\n'), encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assert.ok(fs.readFileSync(fromPage).equals(fs.readFileSync(fromScript)), 'the two files differ');
});

test('a Rail clicked in the view is selected and its segmentation changes its tube', async () => {
  const point = await page.evaluate((name) => window.skelvaneEditor.screenPointOfMesh(name), RAIL);
  assert.ok(point, 'the rail is drawn');
  await openPanel('modify');
  await page.mouse.click(point.x, point.y);
  await page.waitForFunction((name) => {
    const s = window.skelvaneEditor.state();
    return s.host.selection.length === 1 && s.host.selection[0] === name && s.host.rollups.length > 0;
  }, RAIL);
  assert.ok(await page.isVisible(`#node-list tr.selected[data-name="${RAIL}"]`));

  const before = await page.evaluate((name) => window.skelvaneEditor.drawnTriangles(name), RAIL);
  const edit = `.rollup input[data-control-id="${SEGMENTATION_EDIT}"]`;
  const now = Number(await page.inputValue(edit));
  await page.fill(edit, String(now * 3 + 4));
  await page.press(edit, 'Enter');
  await page.waitForFunction(
    ([name, count]) => window.skelvaneEditor.drawnTriangles(name) !== count, [RAIL, before]);
  const afterEdit = await page.evaluate((name) => window.skelvaneEditor.drawnTriangles(name), RAIL);
  const host = (await state()).host.nodes.find((n) => n.name === RAIL);
  assert.equal(afterEdit, host.triangles, 'the view draws the tube the host made');
  assert.notEqual(afterEdit, before);
});

test('Check All is pressed and its box answered in the page', async () => {
  await openPanel('modeling', MODELING);
  await page.click(`.rollup [data-control-id="${CHECK_ALL}"]`);
  await page.waitForSelector('.window.message');
  assert.equal(await page.textContent('.window.message .title'), 'Check All - operation log');
  assert.match(await page.textContent('.window.message .text'), /Gates: {4}11\nPasses: {2}3\nRails: {3}14/);
  await page.keyboard.press('Enter');
  await idle();
  assert.ok(await page.isHidden('#overlay'));
  assert.match((await state()).host.log.at(-1), /Check All - operation log[\s\S]*-> ok/);
});

// Focus stays in the window on screen while Tab and Shift+Tab go round it.
async function tabRound(selector) {
  const seen = new Set();
  for (const key of ['Tab', 'Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab']) {
    await page.keyboard.press(key);
    const where = await page.evaluate((s) => {
      const a = document.activeElement;
      return { inside: !!a && !!a.closest(s), id: a ? `${a.tagName} ${a.dataset.controlId || a.textContent}` : '' };
    }, selector);
    assert.ok(where.inside, `${key} left ${selector} for ${where.id}`);
    seen.add(where.id);
  }
  return seen.size;
}

test('a dialog and a message box are used by keyboard alone: Tab goes round them, Escape ends them', async () => {
  await openPanel('modeling', MODELING);
  await page.focus(`.rollup [data-control-id="${SAVE_TEXT}"]`);
  await page.keyboard.press('Enter');
  await page.waitForSelector('.window.dialog[data-dialog-id="114"]');
  assert.ok((await tabRound('.window.dialog')) > 1, 'Tab moves between the dialog\'s controls');
  // Escape closes the dialog as its close box does: nothing is saved, no file is asked for.
  await page.keyboard.press('Escape');
  await idle();
  assert.ok(await page.isHidden('#overlay'));

  await page.focus(`.rollup [data-control-id="${CHECK_ALL}"]`);
  await page.keyboard.press('Enter');
  await page.waitForSelector('.window.message');
  assert.equal(await tabRound('.window.message'), 1, 'the box\'s one button keeps the focus');
  // A box with only OK takes Escape as OK.
  await page.keyboard.press('Escape');
  await idle();
  assert.ok(await page.isHidden('#overlay'));
  assert.match((await state()).host.log.at(-1), /Check All - operation log[\s\S]*-> ok/);
});

test('Produce runs the production of the open network with its progress in the page, then opens the player', async () => {
  const popup = page.waitForEvent('popup', { timeout: 60000 });
  await page.click('#produce');
  await page.waitForSelector('#produce-box:not([hidden])');
  await page.waitForFunction(() => /^Done: /.test(document.querySelector('#produce-end').textContent), null, { timeout: 60000 });
  assert.match(await page.textContent('#produce-lines'), /movies: .*36 of 36 ready/);
  const player = await popup;
  await player.waitForLoadState();
  const address = (await state()).host.produce.player;
  assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\//);
  assert.equal(player.url(), address);
  assert.ok(fs.existsSync(path.join(workDir, 'project', 'PathList.TXT')), 'the project holds its path list');
  await player.close();
  await idle();
});

test('a second tab is told the editor is in use', async () => {
  const other = await browser.newPage();
  await other.goto(url);
  await other.waitForSelector('#in-use:not([hidden])');
  await other.close();
});

test('Ctrl-C stops the editor cleanly, naming the unsaved work', async () => {
  assert.deepEqual(errors, []);
  const ended = new Promise((resolve) => editor.once('exit', (code) => resolve(code)));
  editor.kill('SIGINT');
  assert.equal(await ended, 0);
  assert.match(editor.errText, /unsaved work is lost/);
});

// A network no one wrote by hand: Gates and Passes at places and turns of a seeded sequence, Rails between
// them through Passes, in colours of their own.
function madeNetwork() {
  let seed = 20270103;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const num = (lo, hi) => (lo + next() * (hi - lo)).toFixed(3);
  const colour = () => [0, 0, 0].map(() => Math.floor(next() * 256)).join(' ');
  const place = () => `${num(-900, 900)} ${num(-900, 900)} ${num(0, 80)} ${num(-180, 180)} ${num(-30, 30)} ${num(-20, 20)}`;
  let text = 'GATE_X 1 0\nGATE_Y 1 0\nGATE_Z 1 0\n';
  const gates = [];
  for (let i = 1; i <= 9; i++) {
    gates.push(`Gate${String(i).padStart(2, '0')}`);
    text += `GATE ${gates.at(-1)} ${place()} 100 1 1 0 10 ${colour()}\n`;
  }
  const passes = ['PassA', 'PassB', 'PassC'];
  for (const p of passes) text += `PASS ${p} ${place()} 100 1 1 0 10 ${colour()}\n`;
  for (let i = 0; i + 1 < gates.length; i++) {
    const via = i < passes.length ? passes[i] : '*';
    const pad = (n) => String(n).padStart(3, '0');
    text += `RAIL Rail${pad(i + 1)}to${pad(i + 2)} ${gates[i]} 1 0 1 ${gates[i + 1]} 0 0 1 ${via} * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 ${colour()}\n`;
  }
  return text + 'END\n';
}

// What a host script says of every node of the network: its transform, and its display mesh's box.
function dumpedNodes(file) {
  const names = spawnSync(skelvane, ['run', '-'], { input: `answer file ${file}\npress modeling 1038\ndump nodes\n`, encoding: 'utf8' });
  assert.equal(names.status, 0, names.stderr);
  const list = names.stdout.split('\n').filter((l) => /^\S+ \S+ \d+ \d+ \d+$/.test(l)).map((l) => l.split(' ')[0]);
  const script = [`answer file ${file}`, 'press modeling 1038'];
  for (const n of list) script.push(`dump node ${n}`, `dump mesh ${n}`);
  const run = spawnSync(skelvane, ['run', '-'], { input: script.join('\n') + '\n', encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const nodes = new Map();
  let current = null;
  for (const line of run.stdout.split('\n')) {
    const w = line.split(' ');
    if (w[0] === 'node') nodes.set(w[1], (current = { name: w[1], class: w[2] }));
    else if (current && w[0] === 'transform') current.tm = w.slice(1).map(Number);
    else if (current && w[0] === 'box') current.box = w.slice(1).map(Number);
  }
  return { list, nodes };
}

test('a network made for the test shows every node where its text file puts it, as a host script dumps it', async () => {
  const file = path.join(workDir, 'made.txt');
  fs.writeFileSync(file, madeNetwork());
  const { list, nodes } = dumpedNodes(file);
  assert.equal(list.length, 9 + 3 + 8);
  const other = spawn(skelvane, ['edit', file], { stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    const address = await new Promise((resolve, reject) => {
      other.stdout.once('data', (d) => resolve(String(d).trim()));
      other.once('exit', (code) => reject(new Error(`skelvane edit ended (${code})`)));
    });
    const tab = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    await tab.goto(address);
    await tab.waitForFunction((count) => window.skelvaneEditor.firstFrameAt > 0 && window.skelvaneEditor.state().host.nodes.length === count, list.length);
    // The view's own placing of each node (the transform it draws the node's mesh with) and the box of
    // the mesh it holds.
    const shown = await tab.evaluate(() => window.skelvaneEditor.state().host.nodes.map((n) => {
      const entry = window.skelvaneEditor.view.nodes.get(n.id);
      const e = entry.object.matrix.elements;
      const g = entry.object.geometry;
      g.computeBoundingBox();
      const b = g.boundingBox;
      return { name: n.name, class: n.class, tm: [0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14].map((i) => e[i]), box: [b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z] };
    }));
    await tab.close();
    assert.deepEqual(shown.map((n) => n.name), list, 'the page lists the host\'s nodes in its order');
    const near = (a, b) => Math.abs(a - b) <= 1e-3 * Math.max(1, Math.abs(b));
    for (const n of shown) {
      const dumped = nodes.get(n.name);
      assert.equal(n.class, dumped.class, n.name);
      assert.ok(n.tm.every((v, i) => near(v, dumped.tm[i])), `${n.name}: shown at ${n.tm}, dumped at ${dumped.tm}`);
      assert.ok(n.box.every((v, i) => near(v, dumped.box[i])), `${n.name}: mesh box ${n.box}, dumped ${dumped.box}`);
    }
  } finally {
    other.kill('SIGINT');
  }
});
