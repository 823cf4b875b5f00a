// A small map of the branch graph: movies as nodes in columns by how many branches lead to them from the
// start, an arrow for every branch, the movie playing marked.

const SVG = 'http://www.w3.org/2000/svg';

function element(name, attributes = {}) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  return e;
}

// Columns: the start first, then breadth first; movies no route reaches go into a last column.
function layout(graph, startKey) {
  const depth = new Map();
  const queue = [];
  if (graph.movies.has(startKey)) {
    depth.set(startKey, 0);
    queue.push(startKey);
  }
  while (queue.length) {
    const key = queue.shift();
    for (const next of graph.next(key))
      if (graph.movies.has(next) && !depth.has(next)) {
        depth.set(next, depth.get(key) + 1);
        queue.push(next);
      }
  }
  const last = Math.max(-1, ...depth.values()) + 1;
  for (const key of graph.movies.keys()) if (!depth.has(key)) depth.set(key, last);
  const columns = [];
  for (const [key, d] of depth) (columns[d] ||= []).push(key);
  const position = new Map();
  columns.forEach((keys, x) => keys.forEach((key, y) => position.set(key, { x, y })));
  return { position, columns: columns.length, rows: Math.max(1, ...columns.map((c) => (c ? c.length : 0))) };
}

export function drawBranchMap(svg, graph, startKey, onPick) {
  svg.replaceChildren();
  const { position, columns, rows } = layout(graph, startKey);
  const dx = 76;
  const dy = 30;
  const halfWidth = 28;
  const halfHeight = 10;
  // How far from a node's centre a line leaves its box.
  const edgeOf = (ux, uy) => Math.min(ux ? halfWidth / Math.abs(ux) : Infinity, uy ? halfHeight / Math.abs(uy) : Infinity);
  svg.setAttribute('viewBox', `0 0 ${Math.max(1, columns) * dx} ${rows * dy + 10}`);
  const defs = element('defs');
  const marker = element('marker', { id: 'arrow', viewBox: '0 0 10 10', refX: 10, refY: 5, markerWidth: 6,
    markerHeight: 6, orient: 'auto-start-reverse' });
  marker.append(element('path', { d: 'M 0 0 L 10 5 L 0 10 z', fill: '#5a6675' }));
  defs.append(marker);
  svg.append(defs);
  const centre = (key) => {
    const p = position.get(key);
    return { x: p.x * dx + dx / 2, y: p.y * dy + dy / 2 + 5 };
  };
  for (const key of graph.movies.keys()) {
    for (const next of graph.next(key)) {
      if (!graph.movies.has(next) || next === key) continue;
      const a = centre(key);
      const b = centre(next);
      const len = Math.hypot(b.x - a.x, b.y - a.y) || 1;
      const ux = (b.x - a.x) / len;
      const uy = (b.y - a.y) / len;
      const r = edgeOf(ux, uy);
      svg.append(element('line', { class: 'edge', x1: a.x + ux * r, y1: a.y + uy * r, x2: b.x - ux * r,
        y2: b.y - uy * r, 'data-from': key, 'data-to': next }));
    }
  }
  for (const key of graph.movies.keys()) {
    const c = centre(key);
    const g = element('g', { class: 'node', 'data-id': key });
    const title = element('title');
    title.textContent = key;
    g.append(title, element('rect', { x: c.x - halfWidth, y: c.y - halfHeight, width: 2 * halfWidth,
      height: 2 * halfHeight, rx: 6 }));
    const label = element('text', { x: c.x, y: c.y + 3 });
    label.textContent = key;
    g.append(label);
    g.addEventListener('click', () => onPick(key));
    svg.append(g);
  }
}

export function markBranchMap(svg, currentKey, missing) {
  for (const g of svg.querySelectorAll('.node')) {
    g.classList.toggle('current', g.dataset.id === currentKey);
    g.classList.toggle('missing', missing.has(g.dataset.id));
  }
}
