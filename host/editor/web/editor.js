// The editor's page: the host's state by poll, the 3D view fed with the changed nodes' meshes, the
// command panel's rollups, the node list, and the questions the host asks, answered here by the person.
import * as THREE from 'three';
import { View, decodeMeshes } from './view.js';
import { drawControls } from './controls.js';
import { showQuestion, showWindow, hideOverlay, nameChooser } from './questions.js';
import { setupAuthoring } from './authoring.js';

const $ = (id) => document.getElementById(id);
const overlay = $('overlay');
const CREATE_CLASSES = ['Gate', 'Pass', 'Rail', 'Vista Point'];

let session = null;
let state = null;
let meshVersion = 0; // the highest node version whose mesh the view holds
let nodesSerial = 0; // the serial of the node records the page holds
let nodes = []; // the host's nodes in its list order, as far as the page was sent them
let questionShown = 0; // the serial of the question on screen
const closedRollups = new Set();

const api = {
  async post(path, body) {
    const res = await fetch(path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Editor-Session': session },
      body: JSON.stringify(body),
    });
    return { status: res.status, body: await res.json().catch(() => ({})) };
  },
  async folder(path) {
    const res = await fetch(`/api/folder?session=${encodeURIComponent(session)}&path=${encodeURIComponent(path)}`);
    return res.json();
  },
};

function log(line) {
  const el = $('log');
  el.textContent += line + '\n';
  el.scrollTop = el.scrollHeight;
}

async function command(body) {
  const res = await api.post('/api/command', body);
  if (res.status !== 202) log(`not done: ${res.body.error || res.status}`);
}

async function answer(serial, body) {
  if (questionShown === serial) hideOverlay(overlay);
  questionShown = -serial;
  const res = await api.post('/api/answer', { serial, answer: body });
  if (res.status !== 200) log(`answer not taken: ${res.body.error || res.status}`);
}

const view = new View($('view'), $('hover'));
const authoring = setupAuthoring({ view, command, answer, getState: () => state });

// What the page exposes to its tests and benchmark.
window.skelvaneEditor = {
  view,
  state: () => state,
  nodeNamed: (name) => state && state.host.nodes.find((n) => n.name === name),
  drawnTriangles: (name) => {
    const n = window.skelvaneEditor.nodeNamed(name);
    return n ? view.drawnTriangles(n.id) : 0;
  },
  screenPointOf: (name) => {
    const n = window.skelvaneEditor.nodeNamed(name);
    const entry = n && view.nodes.get(n.id);
    if (!entry || !entry.object) return null;
    const p = view.centreOf(entry).project(view.camera);
    const rect = view.renderer.domElement.getBoundingClientRect();
    return { x: rect.left + ((p.x + 1) / 2) * rect.width, y: rect.top + ((1 - p.y) / 2) * rect.height };
  },
  // Draws a dialog template as the page draws a window of it and reads back what shows: {id, kind, text}.
  drawTemplate: (layout) => {
    const box = document.createElement('div');
    const controls = layout.controls.map((c) => ({ ...c, enabled: !c.disabled, checked: false }));
    drawControls(box, { controls }, () => {});
    return [...box.querySelectorAll('[data-kind]')].map((el) => ({
      id: Number(el.dataset.controlId),
      kind: el.dataset.kind,
      text: el.tagName === 'INPUT' ? el.value : el.textContent.trim(),
      disabled: el.disabled === true || el.classList.contains('disabled'),
    }));
  },
  // A point of the view over the node's display mesh: the middle of one of its triangles.
  screenPointOfMesh: (name) => {
    const n = window.skelvaneEditor.nodeNamed(name);
    const entry = n && view.nodes.get(n.id);
    if (!entry || !entry.object || !entry.object.geometry.index) return null;
    const g = entry.object.geometry;
    const t = Math.floor(g.index.count / 6) * 3;
    const p = [0, 1, 2].map((k) => new THREE.Vector3().fromBufferAttribute(g.attributes.position, g.index.getX(t + k)));
    const centre = p[0].add(p[1]).add(p[2]).divideScalar(3).applyMatrix4(entry.object.matrixWorld).project(view.camera);
    const rect = view.renderer.domElement.getBoundingClientRect();
    return { x: rect.left + ((centre.x + 1) / 2) * rect.width, y: rect.top + ((1 - centre.y) / 2) * rect.height };
  },
  command: (body) => command(body),
  answer: (serial, body) => answer(serial, body),
  authoring,
  firstFrameAt: 0,
  meshesAt: 0,
};

// ---- the view's mouse: selection, picks, hover ----

let press = null;
const canvas = view.renderer.domElement;

function selectionMode(e) {
  return e.ctrlKey || e.metaKey ? 'add' : e.altKey ? 'remove' : 'replace';
}

canvas.addEventListener('pointerdown', (e) => {
  if (e.button !== 0) return;
  press = { x: e.clientX, y: e.clientY, band: e.shiftKey };
  if (press.band) {
    view.controls.enabled = false;
    canvas.setPointerCapture(e.pointerId);
  }
}, true);

canvas.addEventListener('pointermove', (e) => {
  if (press && press.band) {
    const band = $('band');
    const rect = $('view-area').getBoundingClientRect();
    band.hidden = false;
    band.style.left = Math.min(press.x, e.clientX) - rect.left + 'px';
    band.style.top = Math.min(press.y, e.clientY) - rect.top + 'px';
    band.style.width = Math.abs(e.clientX - press.x) + 'px';
    band.style.height = Math.abs(e.clientY - press.y) + 'px';
    return;
  }
  if (e.buttons) return;
  const node = view.nodeAt(e.clientX, e.clientY);
  const hover = $('hover');
  hover.hidden = !node;
  if (node) {
    const rect = $('view-area').getBoundingClientRect();
    hover.textContent = node.name;
    hover.style.left = e.clientX - rect.left + 12 + 'px';
    hover.style.top = e.clientY - rect.top + 12 + 'px';
  }
});

canvas.addEventListener('pointerup', (e) => {
  if (!press || e.button !== 0) return;
  const p = press;
  press = null;
  view.controls.enabled = true;
  const q = state && state.question;
  if (p.band) {
    $('band').hidden = true;
    const inside = view.nodesIn(p.x, p.y, e.clientX, e.clientY);
    const mode = e.ctrlKey ? 'add' : e.altKey ? 'remove' : 'replace';
    if (!q) command({ op: 'select', ids: inside.map((n) => n.id), mode });
    return;
  }
  if (Math.hypot(e.clientX - p.x, e.clientY - p.y) > 4) return; // an orbit, not a click
  const node = view.nodeAt(e.clientX, e.clientY);
  if (q && q.kind === 'pick') {
    if (node) answer(q.serial, { node: node.name });
    return;
  }
  if (q) return;
  if (node) command({ op: 'select', ids: [node.id], mode: selectionMode(e) });
  else if (selectionMode(e) === 'replace') command({ op: 'select', ids: [], mode: 'replace' });
});

canvas.addEventListener('contextmenu', (e) => {
  const q = state && state.question;
  if (q && q.kind === 'pick') {
    e.preventDefault();
    answer(q.serial, {});
  }
});

document.addEventListener('keydown', (e) => {
  if (e.target.tagName === 'INPUT' || e.target.tagName === 'SELECT' || !overlay.hidden) return;
  const q = state && state.question;
  if (q && (q.kind === 'pick' || q.kind === 'drag') && e.key === 'Escape') return answer(q.serial, {});
  if (e.key === 'a' || e.key === 'A') view.frameAll();
  if (e.key === 'f' || e.key === 'F') view.frameSelection();
  if (e.key === 't' || e.key === 'T') view.topView();
  if (e.key === 'h' || e.key === 'H') selectByName();
});

// ---- toolbar ----

function selectByName() {
  if (!state || state.question || state.busy) return;
  const names = state.host.nodes.map((n) => ({ name: n.name, id: n.id }));
  const highlighted = state.host.nodes.filter((n) => n.selected).map((n) => n.name);
  showWindow(overlay, nameChooser('Select by name', 'Select', names, false, highlighted, (chosen) => {
    hideOverlay(overlay);
    if (chosen) command({ op: 'select', ids: chosen.map((n) => n.id), mode: 'replace' });
  }));
}

$('frame-all').addEventListener('click', () => view.frameAll());
$('frame-selection').addEventListener('click', () => view.frameSelection());
$('top-view').addEventListener('click', () => view.topView());
$('select-by-name').addEventListener('click', selectByName);
$('scene-save').addEventListener('click', () => command({ op: 'scene', action: 'save' }));
$('scene-load').addEventListener('click', () => command({ op: 'scene', action: 'load' }));
$('produce').addEventListener('click', () => command({ op: 'produce' }));
for (const tab of document.querySelectorAll('#tabs button')) {
  tab.addEventListener('click', () => {
    const panel = tab.dataset.panel;
    if (panel === 'create') {
      drawCreateClasses(true);
      return;
    }
    command({ op: 'panel', panel });
  });
}

function drawCreateClasses(show) {
  const box = $('create-classes');
  box.hidden = !show;
  box.replaceChildren();
  for (const name of CREATE_CLASSES) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = name;
    if (state && state.host.panel === 'create' && state.host.createClass === name) b.classList.add('active');
    b.addEventListener('click', () => command({ op: 'panel', panel: 'create', class: name }));
    box.append(b);
  }
}

// ---- drawing the state ----

function drawRollups(host) {
  const box = $('rollups');
  box.replaceChildren();
  for (const page of host.rollups) {
    const section = document.createElement('section');
    section.className = 'rollup' + (closedRollups.has(page.title) ? ' closed' : '');
    section.dataset.dialogId = page.dialogId;
    const title = document.createElement('h3');
    title.textContent = page.title;
    title.tabIndex = 0;
    const toggle = () => {
      if (closedRollups.has(page.title)) closedRollups.delete(page.title);
      else closedRollups.add(page.title);
      section.classList.toggle('closed');
    };
    title.addEventListener('click', toggle);
    title.addEventListener('keydown', (e) => e.key === 'Enter' && toggle());
    const controls = document.createElement('div');
    controls.className = 'controls';
    drawControls(controls, page, (action) => command({ op: 'rollup', action, keys: authoring.keys() }));
    section.append(title, controls);
    box.append(section);
  }
}

let nodeListSerial = -1;
let nodeListOrder = '';
const nodeRows = new Map(); // id -> {row, key}

function fillRow(row, n) {
  row.dataset.name = n.name;
  row.classList.toggle('selected', n.selected === true);
  row.classList.toggle('invalid', n.valid === false);
  const valid = n.valid === undefined ? '' : n.valid ? 'valid' : 'invalid';
  row.replaceChildren();
  for (const text of [n.name, n.class, valid, n.frames ?? '']) {
    const td = document.createElement('td');
    td.textContent = text;
    row.append(td);
  }
}

// A large scene's list is drawn whole only when its nodes or their order changed; otherwise only the rows
// of changed records are written again (thousands of rows laid out again cost more than a frame).
function drawNodeList(host) {
  if (nodeListSerial === nodesSerial) return;
  nodeListSerial = nodesSerial;
  const body = $('node-list').tBodies[0];
  const order = host.nodes.map((n) => n.id).join(',');
  if (order !== nodeListOrder) {
    nodeListOrder = order;
    nodeRows.clear();
    body.replaceChildren();
    for (const n of host.nodes) {
      const row = document.createElement('tr');
      row.dataset.id = n.id;
      row.addEventListener('click', (e) => {
        const node = state.host.nodes.find((m) => m.id === n.id);
        const q = state.question;
        if (!node) return;
        if (q && q.kind === 'pick') return answer(q.serial, { node: node.name });
        if (!q) command({ op: 'select', ids: [node.id], mode: selectionMode(e) });
      });
      nodeRows.set(n.id, { row, key: '' });
      body.append(row);
    }
  }
  for (const n of host.nodes) {
    const entry = nodeRows.get(n.id);
    const key = `${n.name}|${n.class}|${n.selected}|${n.valid}|${n.frames}`;
    if (entry.key === key) continue;
    entry.key = key;
    fillRow(entry.row, n);
  }
}

function drawProduce(produce) {
  const box = $('produce-box');
  box.hidden = !produce;
  if (!produce) return;
  $('produce-lines').textContent = produce.lines.join('\n');
  const end = $('produce-end');
  end.replaceChildren();
  if (produce.running) end.textContent = `Producing into ${produce.project}…`;
  else if (produce.status === 0) {
    end.append(`Done: ${produce.project}. `);
    if (produce.player) {
      const a = document.createElement('a');
      a.href = produce.player;
      a.target = '_blank';
      a.textContent = 'Open the player';
      end.append(a);
      if (produce.player !== drawProduce.opened) {
        drawProduce.opened = produce.player;
        window.open(produce.player, '_blank');
      }
    }
  } else end.textContent = `The production failed (exit status ${produce.status}).`;
}

// The records changed since the page's serial, merged into its list; then the meshes of the nodes whose
// version passed the page's, once their records are known (a mesh of a node not yet listed would be lost).
async function fetchNodes(host) {
  if (host.nodesSerial !== nodesSerial) {
    const delta = await (await fetch(`/api/nodes?since=${nodesSerial}`)).json();
    const byId = new Map(nodes.map((n) => [n.id, n]));
    for (const n of delta.nodes) byId.set(n.id, n);
    nodes = delta.order ? delta.order.map((id) => byId.get(id)).filter((n) => n) : nodes.map((n) => byId.get(n.id));
    nodesSerial = delta.serial;
  }
  if (host.meshVersion <= meshVersion) return [];
  const res = await fetch(`/api/meshes?since=${meshVersion}`);
  const meshes = decodeMeshes(await res.arrayBuffer());
  // A mesh of a node listed after the records were fetched is asked for again with the next state.
  const known = new Set(nodes.map((n) => n.id));
  const early = meshes.filter((m) => !known.has(m.id)).map((m) => m.version);
  // Without one, every version up to the state's is held now (those of nodes without a mesh too).
  meshVersion = Math.max(meshVersion, early.length ? Math.min(...early) - 1 : Math.max(host.meshVersion, ...meshes.map((m) => m.version)));
  return meshes;
}

let framedOnce = false;
async function apply(next) {
  const previous = state;
  const host = next.host;
  // The nodes' records and meshes come first, so that a state shown always holds its nodes as they are.
  const hostChanged = !previous || previous.host !== host;
  const meshes = hostChanged ? await fetchNodes(host) : [];
  host.nodes = nodes;
  state = next;
  $('busy').hidden = !next.busy;
  for (const tab of document.querySelectorAll('#tabs button')) tab.classList.toggle('active', tab.dataset.panel === host.panel);
  if (host.panel === 'create' || !$('create-classes').hidden) drawCreateClasses(host.panel === 'create');
  if (hostChanged) {
    if (!previous || JSON.stringify(previous.host.rollups) !== JSON.stringify(host.rollups)) drawRollups(host);
    // One frame with the records and meshes both.
    view.setNodes(host.nodes);
    if (meshes.length) {
      view.setMeshes(meshes);
      window.skelvaneEditor.meshesAt = performance.now();
    }
    if (!framedOnce && host.nodes.length) {
      framedOnce = true;
      view.frameAll();
      view.onFrame = (now) => {
        if (!window.skelvaneEditor.firstFrameAt) window.skelvaneEditor.firstFrameAt = now;
      };
    }
    // What the host changed is drawn at once, before the page's lists are.
    if (view.pending && framedOnce) view.renderNow();
    drawNodeList(host);
  }
  if (!previous || previous.host.log.length !== host.log.length || previous.host.log.at(-1) !== host.log.at(-1))
    $('log').textContent = host.log.join('\n');
  drawProduce(host.produce);
  authoring.apply(next);

  const q = next.question;
  const prompt = $('prompt');
  prompt.hidden = !(q && (q.kind === 'pick' || q.kind === 'drag'));
  if (q && q.kind === 'pick') prompt.textContent = `${q.prompt}: click a node in the view or the list (right click or Esc ends)`;
  if (q && q.kind === 'drag') prompt.textContent = `${q.prompt} (Esc cancels)`;
  if (!q) {
    if (questionShown > 0) hideOverlay(overlay);
    questionShown = 0;
  } else if (Math.abs(questionShown) !== q.serial) {
    if (showQuestion(overlay, q, (body) => answer(q.serial, body), api)) questionShown = q.serial;
    else {
      hideOverlay(overlay);
      questionShown = q.serial;
    }
  }
}

// The host's state: each ask waits at the host until the state is no longer the one the page has (or a
// while passed: then it is "unchanged"), and is made again at once.
let lastHostText = '';
async function poll() {
  let serial = 0;
  for (;;) {
    try {
      const res = await fetch(`/api/state?session=${encodeURIComponent(session)}&after=${serial}`);
      if (res.status === 409) {
        $('in-use').hidden = false;
        return;
      }
      const text = await res.text();
      // The host's part, often the same as before (a command that only ended): then only the rest is read.
      const hostAt = text.indexOf(',"host":');
      const hostText = hostAt < 0 ? '' : text.slice(hostAt);
      let next;
      if (state && hostText && hostText === lastHostText) {
        next = JSON.parse(text.slice(0, hostAt) + '}');
        next.host = state.host;
      } else {
        next = JSON.parse(text);
        lastHostText = hostText;
      }
      if (next.unchanged) continue;
      if (next.stopped) {
        log('The editor has stopped.');
        return;
      }
      serial = next.serial;
      await apply(next);
    } catch (error) {
      log(`lost the host: ${error.message}`);
      await new Promise((r) => setTimeout(r, 1000));
    }
  }
}

async function start() {
  const res = await fetch('/api/session', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' });
  if (res.status !== 200) {
    $('in-use').hidden = false;
    return;
  }
  session = (await res.json()).session;
  poll();
}

start();
