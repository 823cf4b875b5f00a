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
