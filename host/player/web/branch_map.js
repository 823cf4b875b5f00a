// The map of the tour on one canvas, in two views: the plan (every movie's camera track seen from above,
// the camera's place on the track playing, the branches ahead highlighted) and the branch graph (movies in
// columns by how many branches lead to them from the start). Both pan and zoom by mouse, touch and keys,
// and a click or tap on a movie goes there. What does not move is drawn once into a layer of its own, so
// that a frame of the movie costs a copy of that layer and a few lines.
import { pointAlong } from './camera_tracks.js';

const COLUMN = 90;
const ROW = 30;
const NODE_W = 64;
const NODE_H = 20;
const COLOURS = { track: '#56657a', broken: '#d0503c', ahead: '#f0b040', current: '#ffffff', node: '#2b3645',
  edge: '#46536a', text: '#dde3ea', selected: '#6fc3ff', back: '#131922' };

// Columns: the start first, then breadth first; movies no route reaches go into a last column.
function layoutGraph(graph, startKey) {
  const depth = new Map();
  const queue = [];
  if (graph.movies.has(startKey)) {
    depth.set(startKey, 0);
    queue.push(startKey);
  }
  for (let head = 0; head < queue.length; head++) {
    const key = queue[head];
    for (const next of graph.next(key))
      if (graph.movies.has(next) && !depth.has(next)) {
        depth.set(next, depth.get(key) + 1);
        queue.push(next);
      }
  }
  let last = 0;
  for (const d of depth.values()) last = Math.max(last, d + 1);
  const rows = [];
  const position = new Map();
  for (const key of graph.order) {
    const d = depth.has(key) ? depth.get(key) : last;
    rows[d] = (rows[d] ?? 0) + 1;
    position.set(key, { x: d * COLUMN, y: (rows[d] - 1) * ROW });
  }
  return position;
}

export class TourMap {
  constructor(canvas, { onPick, onSelect }) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.layer = document.createElement('canvas');
    this.onPick = onPick;
    this.onSelect = onSelect;
    this.mode = 'plan';
    this.graph = null;
    this.position = new Map(); // graph view: key -> { x, y }
    this.tracks = new Map(); // plan view: key -> Float32Array of x, y
    this.bounds = null;
    this.view = { plan: null, graph: null }; // { scale, x, y }: screen = world * scale + (x, y)
    this.state = { current: null, ahead: [], fraction: 0, broken: new Set(), selected: null };
    this.dirty = true;
    this.pending = false;
    this.draws = 0;
    this.listen();
    new ResizeObserver(() => this.resize()).observe(canvas);
  }

  get hasPlan() {
    return this.tracks.size > 0;
  }

  setGraph(graph, startKey) {
    this.graph = graph;
    this.position = layoutGraph(graph, startKey);
    this.view.graph = null;
    this.invalidate();
  }

  addTrack(key, track) {
    this.tracks.set(key, track);
    const b = (this.bounds ??= { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity });
    for (let i = 0; i < track.length; i += 2) {
      b.x0 = Math.min(b.x0, track[i]);
      b.x1 = Math.max(b.x1, track[i]);
      b.y0 = Math.min(b.y0, track[i + 1]);
      b.y1 = Math.max(b.y1, track[i + 1]);
    }
    // The whole tour stays in view while its tracks come in, until the viewer moves the map; thousands of
    // tracks coming in are drawn a few times a second, not each on its own.
    if (!this.view.plan?.moved) this.view.plan = null;
    this.trackTimer ??= setTimeout(() => {
      this.trackTimer = null;
      this.invalidate();
    }, 250);
  }

  setMode(mode) {
    this.mode = mode;
    this.invalidate();
  }

  // What changes while the tour plays; cheap to call every frame.
  update(change) {
    const before = this.state.current;
    const brokenBefore = this.state.broken.size;
    Object.assign(this.state, change);
    if (this.state.current !== before) {
      if (this.view.plan && !this.view.plan.moved && this.tracks.size > 300 && !this.whole) {
        this.view.plan = null;
        this.dirty = true;
      }
      this.follow(this.state.current);
    }
    if (this.state.broken.size !== brokenBefore) this.dirty = true;
    this.request();
  }

  invalidate() {
    this.dirty = true;
    this.request();
  }

  request() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.draw();
    });
  }

  resize() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
    if (this.canvas.width === w && this.canvas.height === h) return;
    this.canvas.width = this.layer.width = w;
    this.canvas.height = this.layer.height = h;
    this.invalidate();
  }

  // World to screen: the plan's y goes up, the graph's down.
  transform() {
    let v = this.view[this.mode];
    if (!v) v = this.view[this.mode] = this.fitted();
    const flip = this.mode === 'plan' ? -1 : 1;
    return { s: v.scale, sy: v.scale * flip, x: v.x, y: v.y, v };
  }

  fitted() {
    const ratio = window.devicePixelRatio || 1;
    const w = this.canvas.width;
    const h = this.canvas.height;
    if (this.mode === 'plan') {
      // Thousands of tracks: the neighbourhood of the movie playing, legible, until the whole tour is asked for.
      const near = this.tracks.size > 300 && !this.whole ? this.boundsOf([this.state.current, ...this.state.ahead]) : null;
      if (near) {
        const scale = 0.3 * Math.min(w / Math.max(1e-6, near.x1 - near.x0), h / Math.max(1e-6, near.y1 - near.y0));
        return { scale, x: w / 2 - scale * (near.x0 + near.x1) / 2, y: h / 2 + scale * (near.y0 + near.y1) / 2 };
      }
      const b = this.bounds ?? { x0: 0, y0: 0, x1: 1, y1: 1 };
      const scale = 0.9 * Math.min(w / Math.max(1e-6, b.x1 - b.x0), h / Math.max(1e-6, b.y1 - b.y0));
      return { scale, x: w / 2 - scale * (b.x0 + b.x1) / 2, y: h / 2 + scale * (b.y0 + b.y1) / 2 };
    }
    let x1 = 0;
    let y1 = 0;
    for (const p of this.position.values()) {
      x1 = Math.max(x1, p.x);
      y1 = Math.max(y1, p.y);
    }
    // The whole graph when its labels stay legible, else the start at a legible size.
    const whole = Math.min(1.6 * ratio, 0.95 * Math.min(w / (x1 + COLUMN), h / (y1 + ROW)));
    const legible = ratio;
    if (whole >= legible) return { scale: whole, x: (w - whole * x1) / 2, y: (h - whole * y1) / 2 };
    const p = this.position.get(this.state.current) ?? { x: 0, y: 0 };
    return { scale: legible, x: w / 2 - legible * p.x, y: h / 2 - legible * p.y };
  }

  boundsOf(keys) {
    let b = null;
    for (const key of keys) {
      const track = this.tracks.get(key);
      if (!track) continue;
      b ??= { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
      for (let i = 0; i < track.length; i += 2) {
        b.x0 = Math.min(b.x0, track[i]);
        b.x1 = Math.max(b.x1, track[i]);
        b.y0 = Math.min(b.y0, track[i + 1]);
        b.y1 = Math.max(b.y1, track[i + 1]);
      }
    }
    return b;
  }

  // The movie's place in world units: its node, or its track's point now.
  where(key, mode = this.mode) {
    if (mode === 'graph') return this.position.get(key) ?? null;
    const track = this.tracks.get(key);
    if (!track) return null;
    return key === this.state.current ? pointAlong(track, this.state.fraction) : pointAlong(track, 0.5);
  }

  follow(key) {
    for (const mode of ['plan', 'graph']) {
      const v = this.view[mode];
      const p = this.where(key, mode);
      if (!v || !p) continue;
      const flip = mode === 'plan' ? -1 : 1;
      const sx = p.x * v.scale + v.x;
      const sy = p.y * v.scale * flip + v.y;
      const m = 0.1 * Math.min(this.canvas.width, this.canvas.height);
      if (sx < m || sy < m || sx > this.canvas.width - m || sy > this.canvas.height - m) {
        v.x += this.canvas.width / 2 - sx;
        v.y += this.canvas.height / 2 - sy;
        this.dirty = true;
      }
    }
  }

  draw() {
    const { canvas, context } = this;
    if (this.dirty) {
      this.drawLayer();
      this.dirty = false;
    }
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.drawImage(this.layer, 0, 0);
    this.drawOverlay();
    this.draws++;
  }

  drawLayer() {
    const c = this.layer.getContext('2d');
    const t = this.transform();
    const ratio = window.devicePixelRatio || 1;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.fillStyle = COLOURS.back;
    c.fillRect(0, 0, this.layer.width, this.layer.height);
    const broken = this.state.broken;
    if (this.mode === 'plan') {
      if (!this.hasPlan) return this.caption(c, 'No camera path files: the branch graph shows the tour');
      for (const [colour, bad] of [[COLOURS.track, false], [COLOURS.broken, true]]) {
        c.beginPath();
        for (const [key, track] of this.tracks) if (broken.has(key) === bad) this.trace(c, t, track);
        c.strokeStyle = colour;
        c.lineWidth = ratio * (bad ? 2 : 1);
        c.stroke();
      }
      return undefined;
    }
    const w = NODE_W * t.s;
    const h = NODE_H * t.s;
    const x0 = -t.x / t.s - COLUMN;
    const x1 = (this.layer.width - t.x) / t.s + COLUMN;
    c.beginPath();
    for (const [key, p] of this.position) {
      // A branch leads at most one column on: movies further left than that reach nothing in view.
      if (p.x < x0 - COLUMN) continue;
      for (const next of this.graph.next(key)) {
        const q = this.position.get(next);
        if (!q || next === key || (p.x < x0 && q.x < x0) || (p.x > x1 && q.x > x1)) continue;
        c.moveTo(p.x * t.s + t.x + w / 2, p.y * t.sy + t.y);
        c.lineTo(q.x * t.s + t.x - w / 2, q.y * t.sy + t.y);
      }
    }
    c.strokeStyle = COLOURS.edge;
    c.lineWidth = ratio;
    c.stroke();
    const labels = w >= 50 * ratio;
    c.font = `${Math.min(15, (11 * t.s) / ratio) * ratio}px monospace`;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    for (const [key, p] of this.position) {
      const x = p.x * t.s + t.x;
      const y = p.y * t.sy + t.y;
      if (x + w < 0 || y + h < 0 || x - w > this.layer.width || y - h > this.layer.height) continue;
      c.fillStyle = broken.has(key) ? COLOURS.broken : COLOURS.node;
      c.fillRect(x - w / 2, y - h / 2, w, h);
      if (labels) {
        c.fillStyle = COLOURS.text;
        c.fillText(key, x, y);
      }
    }
    return undefined;
  }

  caption(c, text) {
    const ratio = window.devicePixelRatio || 1;
    c.fillStyle = COLOURS.text;
    c.font = `${13 * ratio}px system-ui, sans-serif`;
    c.textAlign = 'center';
    c.fillText(text, this.layer.width / 2, this.layer.height / 2);
  }

  trace(c, t, track) {
    c.moveTo(track[0] * t.s + t.x, track[1] * t.sy + t.y);
    for (let i = 2; i < track.length; i += 2) c.lineTo(track[i] * t.s + t.x, track[i + 1] * t.sy + t.y);
  }

  drawOverlay() {
    const c = this.context;
    const t = this.transform();
    const ratio = window.devicePixelRatio || 1;
    const { current, ahead } = this.state;
    c.font = `bold ${12 * ratio}px monospace`;
    c.textAlign = 'left';
    c.textBaseline = 'bottom';
    // The graph's nodes carry their names once they are large enough.
    const named = this.mode === 'graph' && NODE_W * t.s >= 50 * ratio;
    // A label sits beside its point, on whichever side keeps it inside the map and off labels already
    // placed; one that fits nowhere is left out unless it must show (the current and selected movies).
    const placed = [];
    const pending = [];
    const label = (key, p, colour) => {
      if (!named) pending.push({ key, p, colour });
    };
    const place = ({ key, p, colour }, must) => {
      const text = key;
      const width = c.measureText(text).width + 4 * ratio;
      const height = 15 * ratio;
      const px = p.x * t.s + t.x;
      const py = p.y * t.sy + t.y;
      const inside = (x, y) =>
        Math.min(Math.max(x, 0), Math.max(0, this.layer.width - width)) === x &&
        Math.min(Math.max(y, 0), Math.max(0, this.layer.height - height)) === y;
      const free = (x, y) =>
        placed.every((b) => x >= b.x + b.w || b.x >= x + width || y >= b.y + b.h || b.y >= y + height);
      const sides = [
        [px + 4 * ratio, py - 18 * ratio],
        [px - 4 * ratio - width, py - 18 * ratio],
        [px + 4 * ratio, py + 4 * ratio],
        [px - 4 * ratio - width, py + 4 * ratio],
      ];
      let box = sides.find(([x, y]) => inside(x, y) && free(x, y));
      if (!box) {
        if (!must) return;
        box = sides.find(([x, y]) => inside(x, y)) || [
          Math.min(Math.max(sides[0][0], 0), Math.max(0, this.layer.width - width)),
          Math.min(Math.max(sides[0][1], 0), Math.max(0, this.layer.height - height)),
        ];
      }
      const [x, y] = box;
      placed.push({ x, y, w: width, h: height });
      c.fillStyle = COLOURS.back;
      c.fillRect(x, y, width, height);
      c.fillStyle = colour;
      c.fillText(text, x + 2 * ratio, y + 14 * ratio);
    };
    const mark = (key, colour, width) => {
      if (this.mode === 'plan') {
        const track = this.tracks.get(key);
        if (!track) return null;
        c.beginPath();
        this.trace(c, t, track);
        c.strokeStyle = colour;
        c.lineWidth = width * ratio;
        c.stroke();
        return pointAlong(track, 0.8);
      }
      const p = this.position.get(key);
      if (!p) return null;
      c.strokeStyle = colour;
      c.lineWidth = width * ratio;
      c.strokeRect(p.x * t.s + t.x - (NODE_W * t.s) / 2, p.y * t.sy + t.y - (NODE_H * t.s) / 2, NODE_W * t.s,
        NODE_H * t.s);
      return p;
    };
    for (const key of ahead) {
      const end = mark(key, this.state.broken.has(key) ? COLOURS.broken : COLOURS.ahead, 3);
      if (end) label(key, end, COLOURS.ahead);
    }
    if (current && mark(current, COLOURS.current, 3)) {
      const p = this.where(current);
      if (this.mode === 'plan') {
        c.beginPath();
        c.arc(p.x * t.s + t.x, p.y * t.sy + t.y, 6 * ratio, 0, 2 * Math.PI);
        c.fillStyle = COLOURS.ahead;
        c.fill();
        c.strokeStyle = COLOURS.current;
        c.lineWidth = 2 * ratio;
        c.stroke();
      }
      label(current, p, COLOURS.current);
    }
    this.drawSelected(c, t, mark, label);
    // The selected and current movies' labels are placed first: the others give way to them.
    pending.sort((a, b) => (b.colour !== COLOURS.ahead) - (a.colour !== COLOURS.ahead));
    const shown = new Set();
    for (const request of pending) {
      if (shown.has(request.key)) continue;
      shown.add(request.key);
      place(request, request.colour !== COLOURS.ahead);
    }
  }

  drawSelected(c, t, mark, label) {
    const ratio = window.devicePixelRatio || 1;
    const { selected } = this.state;
    if (selected) {
      const p = this.where(selected);
      if (p) {
        mark(selected, COLOURS.selected, 3);
        c.beginPath();
        c.arc(p.x * t.s + t.x, p.y * t.sy + t.y, 12 * ratio, 0, 2 * Math.PI);
        c.strokeStyle = COLOURS.selected;
        c.stroke();
        label(selected, p, COLOURS.selected);
      }
    }
  }

  // Where a movie lies on the canvas, in CSS pixels, or null.
  pointOf(key) {
    const p = this.where(key);
    if (!p) return null;
    const t = this.transform();
    const ratio = window.devicePixelRatio || 1;
    return { x: (p.x * t.s + t.x) / ratio, y: (p.y * t.sy + t.y) / ratio };
  }

  // The movie under a point of the canvas (CSS pixels), within `reach` pixels.
  pick(cssX, cssY, reach) {
    const ratio = window.devicePixelRatio || 1;
    const x = cssX * ratio;
    const y = cssY * ratio;
    const t = this.transform();
    if (this.mode === 'graph') {
      for (const [key, p] of this.position) {
        if (Math.abs(p.x * t.s + t.x - x) <= (NODE_W * t.s) / 2 + reach * ratio &&
          Math.abs(p.y * t.sy + t.y - y) <= (NODE_H * t.s) / 2 + reach * ratio) return key;
      }
      return null;
    }
    let best = null;
    let bestDistance = (reach * ratio) ** 2;
    for (const [key, track] of this.tracks) {
      for (let i = 2; i < track.length; i += 2) {
        const ax = track[i - 2] * t.s + t.x;
        const ay = track[i - 1] * t.sy + t.y;
        const dx = track[i] * t.s + t.x - ax;
        const dy = track[i + 1] * t.sy + t.y - ay;
        const u = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy || 1)));
        const d = (ax + u * dx - x) ** 2 + (ay + u * dy - y) ** 2;
        if (d < bestDistance) {
          bestDistance = d;
          best = key;
        }
      }
    }
    return best;
  }

  zoom(factor, cssX, cssY) {
    const ratio = window.devicePixelRatio || 1;
    const { v } = this.transform();
    const x = cssX * ratio;
    const y = cssY * ratio;
    v.scale *= factor;
    v.x = x - (x - v.x) * factor;
    v.y = y - (y - v.y) * factor;
    v.moved = true;
    this.invalidate();
  }

  pan(dx, dy) {
    const ratio = window.devicePixelRatio || 1;
    const { v } = this.transform();
    v.x += dx * ratio;
    v.y += dy * ratio;
    v.moved = true;
    this.invalidate();
  }

  fit() {
    this.whole = true;
    this.view[this.mode] = null;
    this.invalidate();
  }

  select(step) {
    const order = this.graph?.order ?? [];
    if (order.length === 0) return;
    const from = order.indexOf(this.state.selected ?? this.state.current);
    const key = order[(from + step + order.length) % order.length];
    this.state.selected = key;
    this.follow(key);
    this.invalidate();
    this.onSelect(key);
  }

  listen() {
    const canvas = this.canvas;
    const pointers = new Map();
    let moved = false;
    let pinch = 0;
    const local = (e) => {
      const r = canvas.getBoundingClientRect();
      return { x: e.clientX - r.left, y: e.clientY - r.top };
    };
    canvas.addEventListener('pointerdown', (e) => {
      canvas.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, local(e));
      moved = false;
      if (pointers.size === 2) {
        const [a, b] = [...pointers.values()];
        pinch = Math.hypot(a.x - b.x, a.y - b.y);
      }
    });
    canvas.addEventListener('pointermove', (e) => {
      const before = pointers.get(e.pointerId);
      if (!before) return;
      const now = local(e);
      if (pointers.size === 1) {
        if (!moved && Math.hypot(now.x - before.x, now.y - before.y) < 4) return;
        moved = true;
        this.pan(now.x - before.x, now.y - before.y);
      } else if (pointers.size === 2) {
        pointers.set(e.pointerId, now);
        const [a, b] = [...pointers.values()];
        const d = Math.hypot(a.x - b.x, a.y - b.y);
        if (pinch > 0 && d > 0) this.zoom(d / pinch, (a.x + b.x) / 2, (a.y + b.y) / 2);
        pinch = d;
        moved = true;
      }
      pointers.set(e.pointerId, now);
    });
    const up = (e) => {
      const at = pointers.get(e.pointerId);
      pointers.delete(e.pointerId);
      if (e.type === 'pointerup' && at && !moved && pointers.size === 0) {
        const key = this.pick(at.x, at.y, e.pointerType === 'touch' ? 16 : 8);
        if (key) this.onPick(key);
      }
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      const at = local(e);
      this.zoom(Math.exp(-e.deltaY / 400), at.x, at.y);
    }, { passive: false });
    canvas.addEventListener('keydown', (e) => {
      const step = 40;
      const w = canvas.clientWidth / 2;
      const h = canvas.clientHeight / 2;
      const keys = {
        ArrowLeft: () => this.pan(step, 0), ArrowRight: () => this.pan(-step, 0), ArrowUp: () => this.pan(0, step),
        ArrowDown: () => this.pan(0, -step), '+': () => this.zoom(1.25, w, h), '=': () => this.zoom(1.25, w, h),
        '-': () => this.zoom(0.8, w, h), 0: () => this.fit(), n: () => this.select(1), p: () => this.select(-1),
        Enter: () => this.state.selected && this.onPick(this.state.selected),
      };
      if (!keys[e.key]) return;
      keys[e.key]();
      e.preventDefault();
      e.stopPropagation();
    });
  }
}
