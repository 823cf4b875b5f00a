// An author's round in a real browser: three Gates dragged out and two Rails clicked in through the host's
// viewport, their gates picked by clicks (one refused), the cameras made from the panel, a move keyed in
// animate mode, a camera previewed; the session's saved script, replayed by `skelvane run`, makes the scene
// the editor holds; undo goes back to the empty scene and redo forward to it again.
// Usage: node authoring_test.mjs SKELVANE SOURCE_DIR WORK_DIR. Exits 77 (skipped) without chromium or
// playwright-core.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromiumOrSkip } from '../../player/browser/browser_driver.mjs';

const [skelvane, sourceDir, workDir] = process.argv.slice(2);
if (!skelvane || !sourceDir || !workDir) {
  console.error('usage: node authoring_test.mjs SKELVANE SOURCE_DIR WORK_DIR');
  process.exit(2);
}
const { chromium, chromiumPath } = await chromiumOrSkip();

const START_GATE = 1062;
const END_GATE = 1063;
const FIRST_PASS = 1064;
const CREATE_ALL_CAMERAS = 1041;
const SETTINGS = 1228;
const BROWSE_PROJECT = 1164;
let editor;
let browser;
let page;
const errors = [];
const plugins = path.join(workDir, 'plugins');

const state = () => page.evaluate(() => window.skelvaneEditor.state());
async function until(fn, arg) {
  try {
    return await page.waitForFunction(fn, arg, { timeout: 20000 });
  } catch (error) {
    const s = await state();
    throw new Error(`${error.message}: the host stands at ${JSON.stringify({ serial: s.serial, busy: s.busy,
      question: s.question, nodes: s.host.nodes.map((n) => n.name + " " + n.tm.slice(9).map((v) => v.toFixed(1))), log: s.host.log.slice(-4) })} ${await page.textContent("#log")}`);
  }
}
const idle = () => until(() => {
  const s = window.skelvaneEditor.state();
  return s && !s.busy && !s.question;
});
// Runs what the person does, then waits until the host has taken it and done.
async function done(action) {
  const serial = (await state()).serial;
  await action();
  await until((before) => {
    const s = window.skelvaneEditor.state();
    return s && s.serial > before && !s.busy && !s.question;
  }, serial);
}
const nodeNames = async () => (await state()).host.nodes.map((n) => n.name).sort();

// The page's pixel over a world point, through the view's camera, which is held in one place from the
// south, above the ground (the page frames the first nodes it is sent).
async function pixelOf(p) {
  return page.evaluate(([x, y, z]) => {
    const { view } = window.skelvaneEditor;
    if (!window.skelvaneEditor.authoring.preview.flying) {
      view.resize();
      view.camera.position.set(50, -130, 120);
      view.controls.target.set(50, 25, 0);
      view.camera.near = 1;
      view.camera.far = 5000;
      view.camera.updateProjectionMatrix();
      view.controls.update();
    }
    view.camera.updateMatrixWorld(true);
    const v = new view.camera.position.constructor(x, y, z).project(view.camera);
    const rect = view.renderer.domElement.getBoundingClientRect();
    return { x: rect.left + ((v.x + 1) / 2) * rect.width, y: rect.top + ((1 - v.y) / 2) * rect.height };
  }, p);
}

async function drag(from, to) {
  const a = await pixelOf(from);
  const b = await pixelOf(to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
}

async function clickAt(p, options) {
  const a = await pixelOf(p);
  await page.mouse.click(a.x, a.y, options);
}

async function createPanel(name) {
  await page.click('#tabs button[data-panel=create]');
  await page.click(`#create-classes button:text-is("${name}")`);
  await until((n) => {
    const s = window.skelvaneEditor.state();
    return s && !s.busy && s.host.panel === 'create' && s.host.createClass === n;
  }, name);
  // The rollups drawn beside it may resize the view: it settles first.
  await page.waitForTimeout(300);
}

// Selected in the node list, its rollups in the modify panel.
async function selectInList(name) {
  if ((await state()).host.panel !== 'modify') {
    await page.click('#tabs button[data-panel=modify]');
    await until(() => window.skelvaneEditor.state().host.panel === 'modify' && !window.skelvaneEditor.state().busy);
  }
  await page.click(`#node-list tr[data-name="${name}"]`);
  await until((n) => {
    const s = window.skelvaneEditor.state();
    return s && !s.busy && s.host.selection.length === 1 && s.host.selection[0] === n;
  }, name);
}

// Every box and dialog the host asks about answered with its default.
async function answerDefaults(after = 0) {
  for (let i = 0; i < 50; i++) {
    await until((a) => {
      const s = window.skelvaneEditor.state();
      return s && s.serial > a && (s.question || !s.busy);
    }, after);
    const s = await state();
    if (!s.question) return;
    const q = s.question;
    const body = q.kind === 'message' ? { button: q.buttons[0].id } : q.kind === 'dialog' ? { kind: 'default' } : {};
    await page.evaluate(([serial, b]) => window.skelvaneEditor.answer(serial, b), [q.serial, body]);
    await until((serial) => {
      const t = window.skelvaneEditor.state();
      return !t.question || t.question.serial !== serial;
    }, q.serial);
  }
}

async function answerFile(file) {
  await until(() => {
    const s = window.skelvaneEditor.state();
    return s && s.question && s.question.kind === 'file';
  });
  const q = (await state()).question;
  await page.evaluate(([serial, p]) => window.skelvaneEditor.answer(serial, { path: p }), [q.serial, file]);
  await answerDefaults();
}

// Pick buttons of the open rollup, answered by clicks in the view.
async function pick(control, at) {
  await page.click(`#rollups [data-control-id="${control}"]`);
  await until(() => {
    const s = window.skelvaneEditor.state();
    return s && s.question && s.question.kind === 'pick';
  });
  await done(() => clickAt(at));
}

function run(script) {
  const result = spawnSync(skelvane, ['run', '-', '--plugins', plugins], { input: script, encoding: 'utf8' });
  assert.equal(result.status, 0, result.stdout + result.stderr);
  return result.stdout;
}

before(async () => {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(plugins, { recursive: true });
  fs.copyFileSync(path.join(path.dirname(skelvane), 'skelvane_plugin.so'), path.join(plugins, 'skelvane_plugin.so'));
  editor = spawn(skelvane, ['edit', '--project', path.join(workDir, 'project'), '--plugins', plugins], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  editor.stderr.on('data', (d) => (editor.errText = (editor.errText || '') + d));
  const url = await new Promise((resolve, reject) => {
    editor.stdout.once('data', (d) => resolve(String(d).trim()));
    editor.once('exit', (code) => reject(new Error(`skelvane edit ended (${code}): ${editor.errText}`)));
  });
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('dialog', (d) => d.accept());
  await page.goto(url);
  await until(() => {
    const s = window.skelvaneEditor && window.skelvaneEditor.state();
    return s && s.host && s.host.edit;
  });
});

after(async () => {
  if (browser) await browser.close();
  if (editor && editor.exitCode === null) editor.kill('SIGKILL');
});

let before_undo;

test('a network made by mouse, previewed, is the one its saved script makes', async () => {
  await createPanel('Gate');
  await done(() => drag([0, 0, 0], [20, 0, 0]));
  await done(() => drag([50, 0, 0], [70, 0, 0]));
  await done(() => drag([100, 50, 0], [100, 70, 0]));
  assert.deepEqual(await nodeNames(), ['Gate01', 'Gate02', 'Gate03']);
  const gate02 = (await state()).host.nodes.find((n) => n.name === 'Gate02');
  assert.ok(Math.abs(gate02.tm[9] - 50) < 2 && Math.abs(gate02.tm[10]) < 2, `Gate02 stands where it was dragged: ${gate02.tm}`);

  await createPanel('Rail');
  await done(() => clickAt([15, 35, 0]));
  await done(() => clickAt([25, 80, 0]));
  await selectInList('Rail01');
  await pick(START_GATE, [0, 0, 0]);
  await pick(END_GATE, [50, 0, 0]);
  // A Gate is no Pass: the host refuses the click, the pick goes on until a right click ends it.
  await page.click(`#rollups [data-control-id="${FIRST_PASS}"]`);
  await until(() => window.skelvaneEditor.state().question?.kind === 'pick');
  await clickAt([100, 50, 0]);
  await until(() => window.skelvaneEditor.state().host.log.some((l) => /nothing there is accepted/.test(l)));
  assert.equal((await state()).question?.kind, 'pick');
  await done(() => clickAt([100, 100, 0], { button: 'right' }));
  // Ctrl held on a pick button empties its slot at once, as the host's keyboard state says.
  await page.keyboard.down('Control');
  await done(() => page.click(`#rollups [data-control-id="${END_GATE}"]`));
  await page.keyboard.up('Control');
  assert.ok((await state()).host.rollups.some((r) => r.controls.some((c) => c.id === 1007 && /^<\s*>$/.test(c.text))),
    'the end gate slot is empty');
  await pick(END_GATE, [50, 0, 0]);
  await selectInList('Rail02');
  await pick(START_GATE, [50, 0, 0]);
  await pick(END_GATE, [100, 50, 0]);
  assert.ok((await nodeNames()).includes('Rail001to002'), String(await nodeNames()));
  assert.ok((await nodeNames()).includes('Rail002to003'), String(await nodeNames()));

  // The cameras, from the modeling panel.
  await page.click('#tabs button[data-panel=modeling]');
  await until(() => window.skelvaneEditor.state().host.panel === 'modeling');
  // The project folder first, in the settings dialog: its browse button, the folder, OK.
  const project = path.join(workDir, 'project');
  fs.mkdirSync(project, { recursive: true });
  await page.click(`#rollups [data-control-id="${SETTINGS}"]`);
  const ask = async (kind, body) => {
    await until((k) => window.skelvaneEditor.state().question?.kind === k, kind);
    const q = (await state()).question;
    await page.evaluate(([serial, b]) => window.skelvaneEditor.answer(serial, b), [q.serial, body]);
    await until((serial) => window.skelvaneEditor.state().question?.serial !== serial, q.serial);
  };
  await ask('dialog', { kind: 'press', control: BROWSE_PROJECT });
  await ask('folder', { path: project });
  await ask('dialog', { kind: 'press', control: 1 });
  await answerDefaults();
  const pressed = (await state()).serial;
  await page.click(`#rollups [data-control-id="${CREATE_ALL_CAMERAS}"]`);
  await answerDefaults(pressed);
  await idle();
  assert.ok((await nodeNames()).includes('CamR001to002'), String(await nodeNames()) + JSON.stringify((await state()).host.log));

  // A selected Rail's own cameras come first in the preview's list.
  await selectInList('Rail002to003');
  await until(() => document.querySelector('#preview-camera option')?.value === 'CamR002to003');
  assert.deepEqual(await page.$$eval('#preview-camera option.own', (os) => os.map((o) => o.value)),
    ['CamR002to003', 'CamR003to002']);

  // A move with animate mode on keys Gate03 at frame 10.
  await selectInList('Gate03');
  await done(() => page.check('#animate'));
  await done(() => page.evaluate(() => window.skelvaneEditor.command({ op: 'time', frame: 10 })));
  for (const [k, v] of Object.entries({ x: 105, y: 52, z: 3, yaw: 80, pitch: 0, roll: 0 })) await page.fill(`#move-${k}`, String(v));
  await done(() => page.click('#move-apply'));
  await done(() => page.uncheck('#animate'));

  // The preview flies along the camera's keys; the host renders the frame it stands at.
  await page.selectOption('#preview-camera', 'CamR001to002');
  await page.click('#preview');
  await until(() => window.skelvaneEditor.authoring.preview.done === true);
  const flight = await page.evaluate(() => window.skelvaneEditor.state().host.edit.preview);
  const lastShown = await page.evaluate(() => {
    const c = window.skelvaneEditor.view.camera;
    c.updateMatrixWorld(true);
    const e = c.matrixWorld.elements;
    return [e[0], e[1], e[2], e[4], e[5], e[6], e[8], e[9], e[10], e[12], e[13], e[14]];
  });
  await page.click('#preview-render');
  await until(() => {
    const img = document.getElementById('preview-image');
    return !img.hidden && img.complete && img.naturalWidth === 320;
  });
  await page.click('#preview-stop');

  const scriptPath = path.join(workDir, 'session.script');
  await page.click('#save-script');
  await answerFile(scriptPath);
  await until((p) => window.skelvaneEditor.state().host.edit.saved === p, scriptPath);
  const scenePath = path.join(workDir, 'editor.scene');
  await page.click('#scene-save');
  await answerFile(scenePath);

  const names = await nodeNames();
  const dumps = ['echo ==dump==', 'dump nodes', ...names.map((n) => `dump node ${n}`), 'dump keys Gate03',
    'echo ==camera==', 'dump keys CamR001to002', ''].join('\n');
  const replayed = run(fs.readFileSync(scriptPath, 'utf8') + dumps).split('==dump==\n')[1];
  const held = run(`scene load ${scenePath}\nredraw\n` + dumps).split('==dump==\n')[1];
  assert.equal(replayed, held);
  assert.match(held.split('==camera==')[0], /^key 10 /m, 'the animate-mode move made a key at frame 10');

  // The preview's first and last frames are the camera's first and last keys.
  const keys = held.split('==camera==\n')[1].split('\n').filter((l) => l.startsWith('key '));
  const numbers = (line) => line.split(' ').slice(2).map(Number);
  assert.equal(keys.length, flight.frames.length);
  numbers(keys[0]).forEach((v, i) => assert.ok(Math.abs(v - flight.frames[0][i]) < 1e-3, `first frame ${i}`));
  numbers(keys.at(-1)).forEach((v, i) => assert.ok(Math.abs(v - flight.frames.at(-1)[i]) < 1e-3, `last frame ${i}`));
  numbers(keys.at(-1)).forEach((v, i) => assert.ok(Math.abs(v - lastShown[i]) < 1e-2, `the view at the end ${i}`));

  before_undo = (await state()).host.nodes.map((n) => [n.name, n.tm.map((v) => v.toFixed(4)).join(' ')]).sort();
  assert.deepEqual(errors, []);
});

test('undo goes back to the empty scene and redo forward to the same one', async () => {
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  for (let i = 0; i < 200 && (await state()).host.edit.canUndo; i++) {
    await done(() => page.keyboard.press('Control+z'));
  }
  assert.deepEqual((await state()).host.nodes, []);
  for (let i = 0; i < 200 && (await state()).host.edit.canRedo; i++) {
    await done(() => page.keyboard.press('Control+Shift+z'));
  }
  const now = (await state()).host.nodes.map((n) => [n.name, n.tm.map((v) => v.toFixed(4)).join(' ')]).sort();
  assert.deepEqual(now, before_undo);
  assert.deepEqual(errors, []);
});
