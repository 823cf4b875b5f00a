// The author's work in the view: Gates and Passes dragged out and Rails and Vista Points clicked in through
// the host's viewport (the page's camera goes with every pointer event), picks answered by clicks that the
// host hit-tests, the gizmo and typed values for moving and turning, delete, rename, clone, wire colour,
// undo and redo, the time slider, and the camera preview with the host's own rendered frame beside it.
import * as THREE from 'three';
import { TransformControls } from './TransformControls.js';

const $ = (id) => document.getElementById(id);

// The view's camera as the host's viewport takes it: world to camera, the projection, the view's size.
export function cameraOf(view) {
  const c = view.camera;
  c.updateMatrixWorld();
  const canvas = view.renderer.domElement;
  return {
    view: [...c.matrixWorldInverse.elements],
    projection: [...c.projectionMatrix.elements],
    width: canvas.clientWidth,
    height: canvas.clientHeight,
  };
}

function pointIn(view, e) {
  const rect = view.renderer.domElement.getBoundingClientRect();
  return { x: Math.round(e.clientX - rect.left), y: Math.round(e.clientY - rect.top) };
}

// The host's twelve numbers (rows X, Y, Z, translation) of a three.js matrix.
function hostNumbers(m) {
  const e = m.elements;
  return [e[0], e[1], e[2], e[4], e[5], e[6], e[8], e[9], e[10], e[12], e[13], e[14]];
}

function threeMatrix(tm) {
  return new THREE.Matrix4().set(
    tm[0], tm[3], tm[6], tm[9],
    tm[1], tm[4], tm[7], tm[10],
    tm[2], tm[5], tm[8], tm[11],
    0, 0, 0, 1);
}

export function setupAuthoring({ view, command, answer, getState }) {
  const element = view.element;
  let press = null;
  const edit = () => getState() && getState().host.edit;
  const question = () => getState() && getState().question;
  const host = () => getState() && getState().host;
  const withCamera = (body) => ({ ...body, camera: cameraOf(view) });

  // ---- mouse creation and picks, before the view's own handlers (orbit, selection) ----
  element.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || gizmo.dragging) return;
    const q = question();
    const creating = !q && host() && host().panel === 'create' && host().createClass;
    if (!creating && !(q && q.kind === 'pick')) return;
    press = { ...pointIn(view, e), shift: e.shiftKey, creating: !!creating };
    if (creating) {
      e.stopPropagation();
      element.setPointerCapture(e.pointerId);
    }
  }, true);
  element.addEventListener('pointermove', (e) => {
    if (press && press.creating) e.stopPropagation();
  }, true);
  element.addEventListener('pointerup', (e) => {
    if (!press || e.button !== 0) return;
    const p = press;
    press = null;
    const at = pointIn(view, e);
    if (p.creating) {
      e.stopPropagation();
      command(withCamera({ op: 'view-drag', x0: p.x, y0: p.y, x1: at.x, y1: at.y, shift: p.shift }));
      return;
    }
    const q = question();
    if (q && q.kind === 'pick' && Math.hypot(at.x - p.x, at.y - p.y) <= 4) {
      e.stopPropagation();
      answer(q.serial, withCamera({ x: at.x, y: at.y }));
    }
  }, true);

  // ---- the gizmo on the one selected node ----
  const gizmo = new TransformControls(view.camera, view.renderer.domElement);
  const proxy = new THREE.Object3D();
  let gizmoName = null;
  proxy.matrixAutoUpdate = true;
  view.scene.add(proxy);
  view.scene.add(gizmo.getHelper());
  gizmo.addEventListener('change', () => view.requestRender());
  gizmo.addEventListener('dragging-changed', (e) => {
    view.controls.enabled = !e.value;
    if (e.value || !gizmo.object) return;
    proxy.updateMatrix();
    command({ op: 'place', names: [gizmoName], tm: hostNumbers(proxy.matrix) });
  });
  function placeGizmo(h) {
    const selected = h.nodes.filter((n) => n.selected);
    const one = selected.length === 1 && selected[0].kind !== 'camera' && !['Rail', 'Vista Point'].includes(selected[0].class)
      ? selected[0] : null;
    if (!one) {
      if (gizmo.object) gizmo.detach();
      return;
    }
    if (gizmo.dragging) return;
    gizmoName = one.name;
    threeMatrix(one.tm).decompose(proxy.position, proxy.quaternion, proxy.scale);
    proxy.updateMatrixWorld(true);
    if (gizmo.object !== proxy) gizmo.attach(proxy);
  }

  // ---- the tools beside the view ----
  const box = $('authoring');
  const selectedNames = () => host().nodes.filter((n) => n.selected).map((n) => n.name);
  $('undo').addEventListener('click', () => command({ op: 'undo' }));
  $('redo').addEventListener('click', () => command({ op: 'redo' }));
  $('save-script').addEventListener('click', () => command({ op: 'save-script' }));
  $('gizmo-move').addEventListener('click', () => gizmo.setMode('translate'));
  $('gizmo-turn').addEventListener('click', () => gizmo.setMode('rotate'));
  $('animate').addEventListener('change', (e) => command({ op: 'animate', on: e.target.checked }));
  $('time').addEventListener('change', (e) => command({ op: 'time', frame: Number(e.target.value) }));
  $('plane-to-gate').addEventListener('click', () => {
    const names = selectedNames();
    if (names.length === 1) command({ op: 'plane', name: names[0] });
  });
  $('plane-height').addEventListener('change', (e) => command({ op: 'plane', z: Number(e.target.value) }));
  $('move-apply').addEventListener('click', () => {
    const v = {};
    for (const k of ['x', 'y', 'z', 'yaw', 'pitch', 'roll']) v[k] = Number($(`move-${k}`).value);
    command({ op: 'move', ...v });
  });
  $('delete').addEventListener('click', () => command({ op: 'delete' }));
  $('clone').addEventListener('click', () => command({ op: 'clone' }));
  $('rename').addEventListener('click', () => {
    const names = selectedNames();
    const name = $('rename-to').value;
    if (names.length === 1 && name) command({ op: 'rename', names, name });
  });
  $('colour').addEventListener('change', (e) => {
    const c = e.target.value;
    command({ op: 'colour', colour: [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)) });
  });
  let playing = null;
  $('play').addEventListener('click', () => {
    if (playing) {
      clearInterval(playing);
      playing = null;
      return;
    }
    const e = edit();
    let frame = e.time;
    playing = setInterval(() => {
      if (getState().busy) return;
      frame = frame >= e.range[1] ? e.range[0] : frame + 1;
      command({ op: 'time', frame });
    }, 1000 / e.fps);
  });
  document.addEventListener('keydown', (e) => {
    if (e.target.tagName === 'INPUT' || e.target.tagName === 'SELECT' || question()) return;
    if ((e.ctrlKey || e.metaKey) && (e.key === 'z' || e.key === 'Z')) {
      e.preventDefault();
      command({ op: e.shiftKey ? 'redo' : 'undo' });
    }
    if (e.key === 'Delete') command({ op: 'delete' });
  });
  // Leaving with work the session has not saved asks first.
  window.addEventListener('beforeunload', (e) => {
    if (edit() && edit().unsaved) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // ---- the camera preview ----
  const preview = { flying: null, shownSerial: 0, imageSerial: 0, frame: 0, done: false };
  $('preview').addEventListener('click', () => {
    const name = $('preview-camera').value;
    if (name) command({ op: 'preview', name });
  });
  $('preview-render').addEventListener('click', () => {
    const p = edit() && edit().preview;
    if (!p || !p.frames) return;
    const width = 320;
    command({ op: 'preview-frame', name: p.name, frame: p.first + preview.frame, width, height: Math.round(width / p.aspect) });
  });
  $('preview-stop').addEventListener('click', () => stopFlight());

  function stopFlight() {
    if (!preview.flying) return;
    clearInterval(preview.flying.timer);
    const saved = preview.flying.saved;
    view.camera.matrixAutoUpdate = true;
    view.camera.fov = saved.fov;
    view.camera.position.copy(saved.position);
    view.camera.quaternion.copy(saved.quaternion);
    view.controls.enabled = true;
    view.renderer.domElement.style.margin = '';
    preview.flying = null;
    view.resize();
  }

  // Flies the view along the camera's frames at the movie's rate, with its field of view and aspect,
  // letterboxed inside the view.
  function fly(p) {
    stopFlight();
    const saved = { fov: view.camera.fov, position: view.camera.position.clone(), quaternion: view.camera.quaternion.clone() };
    view.controls.enabled = false;
    // Letterboxed: the movie's aspect inside the view, bars where it does not reach.
    const w = element.clientWidth || 1, h = element.clientHeight || 1;
    const [lw, lh] = w / h > p.aspect ? [Math.round(h * p.aspect), h] : [w, Math.round(w / p.aspect)];
    view.renderer.setSize(lw, lh);
    view.renderer.domElement.style.margin = `${Math.floor((h - lh) / 2)}px ${Math.floor((w - lw) / 2)}px`;
    const vertical = 2 * Math.atan(Math.tan(p.fov / 2) / p.aspect);
    view.camera.fov = (vertical * 180) / Math.PI;
    view.camera.aspect = p.aspect;
    view.camera.updateProjectionMatrix();
    preview.frame = 0;
    preview.done = false;
    const show = () => {
      threeMatrix(p.frames[preview.frame]).decompose(view.camera.position, view.camera.quaternion, new THREE.Vector3());
      view.camera.updateMatrixWorld(true);
      view.requestRender();
      $('preview-info').textContent = `${p.name}: frame ${p.first + preview.frame} of ${p.first}–${p.first + p.frames.length - 1}, ` +
        `${p.frames.length} frames, ${p.length.toFixed(1)} units flown`;
    };
    show();
    preview.flying = {
      saved,
      timer: setInterval(() => {
        if (preview.frame + 1 >= p.frames.length) {
          clearInterval(preview.flying.timer);
          preview.done = true;
          return;
        }
        preview.frame++;
        show();
      }, 1000 / p.fps),
    };
  }

  // Every camera; a selected Rail's or Vista Point's own cameras first, the first of them chosen.
  function drawCameraList(h) {
    const select = $('preview-camera');
    const all = h.nodes.filter((n) => n.kind === 'camera').map((n) => n.name);
    const own = (h.edit.ownCameras || []).filter((name) => all.includes(name));
    const names = [...own, ...all.filter((name) => !own.includes(name))];
    const key = names.join('|') + '#' + own.length;
    if (select.dataset.key === key) return;
    select.dataset.key = key;
    const keep = select.value;
    select.replaceChildren();
    names.forEach((name, i) => {
      const o = document.createElement('option');
      o.value = o.textContent = name;
      if (i < own.length) o.className = 'own';
      select.append(o);
    });
    select.value = own[0] || (names.includes(keep) ? keep : names[0] || '');
  }

  // The keys held, which a pick button reads as the host's keyboard state: Ctrl empties its slot, Shift
  // chooses by name.
  const held = { ctrl: false, shift: false };
  for (const type of ['keydown', 'keyup'])
    window.addEventListener(type, (e) => {
      held.ctrl = e.ctrlKey;
      held.shift = e.shiftKey;
    }, true);
  window.addEventListener('blur', () => {
    held.ctrl = held.shift = false;
  });

  return {
    gizmo,
    preview,
    keys: () => ({ ...held }),
    apply(state) {
      const h = state.host;
      const e = h.edit;
      if (!e) return;
      $('undo').disabled = !e.canUndo;
      $('redo').disabled = !e.canRedo;
      $('animate').checked = e.animate;
      const time = $('time');
      time.min = e.range[0];
      time.max = e.range[1];
      if (document.activeElement !== time) time.value = e.time;
      $('time-label').textContent = `frame ${e.time}`;
      if (document.activeElement !== $('plane-height')) $('plane-height').value = e.plane;
      $('edit-status').textContent = (e.saved ? `script saved as ${e.saved}` : '') + (e.unsaved ? ' (unsaved work)' : '');
      // What the saved script will lack, so that the author knows before relying on it.
      const unwritten = $('unwritten');
      unwritten.hidden = !e.unwritten.length;
      unwritten.textContent = e.unwritten.map((u) => `not written to the script: ${u}`).join('\n');
      placeGizmo(h);
      drawCameraList(h);
      const p = e.preview;
      if (p && p.frames && p.serial !== preview.shownSerial) {
        preview.shownSerial = p.serial;
        fly(p);
      }
      if (p && p.image && p.image.serial !== preview.imageSerial) {
        preview.imageSerial = p.image.serial;
        const img = $('preview-image');
        img.hidden = false;
        img.src = `/api/preview?serial=${p.image.serial}`;
      }
      box.dataset.ready = '1';
    },
  };
}
