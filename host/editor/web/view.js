// The 3D view: the host's nodes as it draws them (meshes in their wire colours, cameras as their view
// frustums), a ground grid, orbit / pan / zoom, framing, a top view, picking and rectangle selection.
// The world is +Z up, as the host's is.
import * as THREE from 'three';
import { OrbitControls } from './OrbitControls.js';

const MAGIC = 0x424d5653; // "SVMB" read little-endian

// The meshes of a buffer from the host: [{id, version, positions, indices}].
export function decodeMeshes(buffer) {
  const view = new DataView(buffer);
  if (buffer.byteLength < 8 || view.getUint32(0, true) !== MAGIC) throw new Error('not a mesh buffer');
  const count = view.getUint32(4, true);
  const meshes = [];
  let at = 8;
  for (let i = 0; i < count; i++) {
    if (at + 16 > buffer.byteLength) throw new Error('mesh buffer cut short');
    const id = view.getUint32(at, true);
    const version = view.getUint32(at + 4, true);
    const vertices = view.getUint32(at + 8, true);
    const triangles = view.getUint32(at + 12, true);
    at += 16;
    const size = 12 * (vertices + triangles);
    if (at + size > buffer.byteLength) throw new Error('mesh buffer cut short');
    // Copies: the offsets need not be aligned for typed arrays over the buffer.
    const positions = new Float32Array(buffer.slice(at, at + vertices * 12));
    const indices = new Uint32Array(buffer.slice(at + vertices * 12, at + size));
    at += size;
    meshes.push({ id, version, positions, indices });
  }
  if (at !== buffer.byteLength) throw new Error('mesh buffer has bytes left over');
  return meshes;
}

// The host's transform: rows X, Y, Z and the translation, a point taken as a row (p * M).
function hostMatrix(tm) {
  return new THREE.Matrix4().set(
    tm[0], tm[3], tm[6], tm[9],
    tm[1], tm[4], tm[7], tm[10],
    tm[2], tm[5], tm[8], tm[11],
    0, 0, 0, 1);
}

// A camera's view: its apex at the eye, looking along local -Z, as far as its target, 4:3.
function frustumGeometry(fov, distance) {
  const d = distance > 0 ? distance : 100;
  const w = Math.tan(fov / 2) * d;
  const h = w * 0.75;
  const c = [[-w, -h], [w, -h], [w, h], [-w, h]].map(([x, y]) => [x, y, -d]);
  const points = [];
  for (const p of c) points.push(0, 0, 0, ...p);
  for (let i = 0; i < 4; i++) points.push(...c[i], ...c[(i + 1) % 4]);
  points.push(-w * 0.4, h, -d, 0, h * 1.5, -d, 0, h * 1.5, -d, w * 0.4, h, -d); // the up mark
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.Float32BufferAttribute(points, 3));
  return g;
}

export class View {
  constructor(element, hover) {
    this.element = element;
    this.hoverLabel = hover;
    // No multisampling: on a machine without a graphics card (software GL) it costs most of a frame.
    this.renderer = new THREE.WebGLRenderer({ antialias: false, powerPreference: 'high-performance' });
    // One pixel of the canvas a pixel of the screen: a denser canvas multiplies the cost of every frame.
    this.renderer.setPixelRatio(1);
    element.append(this.renderer.domElement);
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0x3c3f45);
    this.camera = new THREE.PerspectiveCamera(45, 1, 1, 1e6);
    this.camera.up.set(0, 0, 1);
    this.camera.position.set(800, -800, 600);
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.screenSpacePanning = true;
    this.controls.addEventListener('change', () => this.requestRender());
    this.scene.add(new THREE.HemisphereLight(0xffffff, 0x444444, 2.2));
    const sun = new THREE.DirectionalLight(0xffffff, 1.6);
    sun.position.set(0.4, -0.6, 1);
    this.scene.add(sun);
    this.grid = new THREE.GridHelper(2000, 40, 0x777777, 0x555555);
    this.grid.rotation.x = Math.PI / 2; // onto the ground plane z = 0
    this.scene.add(this.grid);
    this.nodes = new Map(); // id -> {record, object, box, batch}
    // The nodes are drawn in batches, a few draw calls for the whole scene (thousands of draws cost more
    // than their triangles in software GL); each node's own object stays out of the scene, for picking,
    // bounds and framing, and a changed node builds only its batch again.
    this.batches = [];
    this.dirtyBatches = new Set();
    this.meshMaterial = new THREE.MeshLambertMaterial({ flatShading: true, side: THREE.DoubleSide, vertexColors: true });
    this.lineMaterial = new THREE.LineBasicMaterial({ vertexColors: true });
    this.pickMaterial = new THREE.MeshBasicMaterial({ side: THREE.DoubleSide });
    this.raycaster = new THREE.Raycaster();
    this.frameTimes = [];
    this.framesDrawn = 0;
    this.onFrame = null;
    this.pending = false;
    new ResizeObserver(() => this.resize()).observe(element);
    this.resize();
  }

  resize() {
    const w = this.element.clientWidth || 1;
    const h = this.element.clientHeight || 1;
    this.renderer.setSize(w, h);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.requestRender();
  }

  requestRender() {
    this.pending = true;
    if (this.scheduled) return;
    this.scheduled = true;
    requestAnimationFrame((now) => {
      this.scheduled = false;
      if (this.pending) this.draw(now);
    });
  }

  // Draws at once, not at the next animation frame: what the host changed reaches the screen a frame
  // sooner. A frame already asked for is then drawn only if something changes again meanwhile.
  renderNow() {
    this.draw(performance.now());
  }

  draw(now) {
    this.pending = false;
    const t0 = performance.now();
    for (const batch of this.dirtyBatches) this.build(batch);
    this.dirtyBatches.clear();
    this.renderer.render(this.scene, this.camera);
    this.frameTimes.push(performance.now() - t0);
    if (this.frameTimes.length > 600) this.frameTimes.shift();
    this.framesDrawn++;
    if (this.onFrame) this.onFrame(now);
  }

  // Waits until every frame asked of the browser's GL is drawn (for measuring: a frame on screen).
  finish() {
    const gl = this.renderer.getContext();
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  }

  // The nodes as the host lists them now; meshes come separately (setMeshes) by version.
  setNodes(records) {
    const alive = new Set();
    let changed = false;
    for (const r of records) {
      alive.add(r.id);
      let entry = this.nodes.get(r.id);
      if (!entry) {
        entry = { record: r, object: null, meshVersion: 0 };
        this.nodes.set(r.id, entry);
      }
      entry.record = r;
      if (r.kind === 'camera' && (!entry.object || entry.cameraKey !== `${r.fov} ${r.target}`)) {
        this.drop(entry);
        entry.object = new THREE.LineSegments(frustumGeometry(r.fov, r.target), this.lineMaterial);
        entry.cameraKey = `${r.fov} ${r.target}`;
        entry.placed = '';
        this.attach(entry);
      }
      // Only a node that moved, changed or was selected or let go is placed again.
      const key = `${r.version}|${r.selected}`;
      if (entry.object && entry.placed !== key) {
        this.place(entry);
        entry.placed = key;
        changed = true;
      }
    }
    for (const [id, entry] of this.nodes) {
      if (alive.has(id)) continue;
      this.drop(entry);
      this.nodes.delete(id);
      changed = true;
    }
    if (changed) this.requestRender();
  }

  setMeshes(meshes) {
    for (const m of meshes) {
      const entry = this.nodes.get(m.id);
      if (!entry || entry.record.kind === 'camera') continue;
      const g = new THREE.BufferGeometry();
      g.setAttribute('position', new THREE.BufferAttribute(m.positions, 3));
      g.setIndex(new THREE.BufferAttribute(m.indices, 1));
      g.computeBoundingSphere();
      g.computeBoundingBox();
      this.drop(entry);
      entry.object = new THREE.Mesh(g, this.pickMaterial);
      entry.meshVersion = m.version;
      this.attach(entry);
      this.place(entry);
      entry.placed = `${entry.record.version}|${entry.record.selected}`;
    }
    this.requestRender();
  }

  attach(entry) {
    entry.object.matrixAutoUpdate = false;
    entry.object.userData.id = entry.record.id;
    const geometry = entry.object.geometry;
    const lines = entry.object.isLineSegments === true;
    const size = lines ? geometry.attributes.position.count : geometry.index ? geometry.index.count : 0;
    entry.batch = this.batchFor(lines, size, entry.lastBatch);
    entry.batch.entries.add(entry);
    entry.batch.size += size;
    entry.batchSize = size;
    this.dirtyBatches.add(entry.batch);
  }

  drop(entry) {
    if (entry.box) {
      this.scene.remove(entry.box);
      entry.box.geometry.dispose();
      entry.box = null;
    }
    if (!entry.object) return;
    if (entry.batch) {
      entry.batch.entries.delete(entry);
      entry.batch.size -= entry.batchSize;
      this.dirtyBatches.add(entry.batch);
      entry.lastBatch = entry.batch;
      entry.batch = null;
    }
    entry.object.geometry.dispose();
    entry.object = null;
  }

  // A batch with room for that many more indices (or line vertices): up to 64 nodes or 60 000 indices,
  // so that building one again after a change stays cheap; a node larger than that has a batch of its own.
  // A node whose mesh changed stays in its batch while it has room.
  batchFor(lines, size, previous) {
    const roomy = (b) => b.lines === lines && b.entries.size < 64 && (b.size + size <= 60000 || b.entries.size === 0);
    let batch = previous && roomy(previous) ? previous : this.batches.find(roomy);
    if (!batch) {
      batch = { lines, entries: new Set(), size: 0, object: null };
      this.batches.push(batch);
    }
    return batch;
  }

  // The batch's members in world space, each vertex in its node's colour, as one geometry.
  build(batch) {
    if (batch.object) {
      this.scene.remove(batch.object);
      batch.object.geometry.dispose();
      batch.object = null;
    }
    let vertices = 0;
    let indices = 0;
    for (const e of batch.entries) {
      vertices += e.object.geometry.attributes.position.count;
      if (e.object.geometry.index) indices += e.object.geometry.index.count;
    }
    if (vertices === 0) return;
    const positions = new Float32Array(vertices * 3);
    const colours = new Uint8Array(vertices * 3);
    const index = batch.lines ? null : vertices > 65535 ? new Uint32Array(indices) : new Uint16Array(indices);
    let v = 0;
    let i = 0;
    for (const e of batch.entries) {
      const g = e.object.geometry;
      const from = g.attributes.position.array;
      const m = e.object.matrix.elements;
      const r = e.record;
      const c = r.selected && r.kind === 'camera' ? 0xffffff : r.colour;
      const red = c & 0xff;
      const green = (c >> 8) & 0xff;
      const blue = (c >> 16) & 0xff;
      if (index) {
        const ix = g.index.array;
        for (let k = 0; k < ix.length; k++) index[i + k] = ix[k] + v;
        i += ix.length;
      }
      for (let k = 0; k < from.length; k += 3, v++) {
        const x = from[k];
        const y = from[k + 1];
        const z = from[k + 2];
        positions[3 * v] = m[0] * x + m[4] * y + m[8] * z + m[12];
        positions[3 * v + 1] = m[1] * x + m[5] * y + m[9] * z + m[13];
        positions[3 * v + 2] = m[2] * x + m[6] * y + m[10] * z + m[14];
        colours[3 * v] = red;
        colours[3 * v + 1] = green;
        colours[3 * v + 2] = blue;
      }
    }
    const g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.BufferAttribute(positions, 3));
    g.setAttribute('color', new THREE.BufferAttribute(colours, 3, true));
    if (index) g.setIndex(new THREE.BufferAttribute(index, 1));
    g.computeBoundingSphere();
    batch.object = batch.lines ? new THREE.LineSegments(g, this.lineMaterial) : new THREE.Mesh(g, this.meshMaterial);
    batch.object.matrixAutoUpdate = false;
    this.scene.add(batch.object);
  }

  place(entry) {
    const r = entry.record;
    entry.object.matrix.copy(hostMatrix(r.tm));
    entry.object.matrixWorldNeedsUpdate = true;
    entry.object.updateMatrixWorld(true);
    if (entry.batch) this.dirtyBatches.add(entry.batch);
    if (r.selected && !entry.box && r.kind !== 'camera') {
      entry.box = new THREE.BoxHelper(entry.object, 0xffffff);
      this.scene.add(entry.box);
    } else if (!r.selected && entry.box) {
      this.scene.remove(entry.box);
      entry.box.geometry.dispose();
      entry.box = null;
    }
    if (entry.box) entry.box.update();
  }

  // The triangles the view draws for a node, for tests and the node list.
  drawnTriangles(id) {
    const entry = this.nodes.get(id);
    if (!entry || !entry.object || !entry.object.geometry.index) return 0;
    return entry.object.geometry.index.count / 3;
  }

  // The host's viewport mapping for mouse work: the ground point under a pixel of the view.
  groundPoint(clientX, clientY) {
    const ray = this.rayAt(clientX, clientY);
    const hit = new THREE.Vector3();
    return ray.ray.intersectPlane(new THREE.Plane(new THREE.Vector3(0, 0, 1), 0), hit) ? hit : null;
  }

  rayAt(clientX, clientY) {
    const rect = this.renderer.domElement.getBoundingClientRect();
    const ndc = new THREE.Vector2(((clientX - rect.left) / rect.width) * 2 - 1, -((clientY - rect.top) / rect.height) * 2 + 1);
    this.raycaster.setFromCamera(ndc, this.camera);
    this.raycaster.params.Line.threshold = 2;
    return this.raycaster;
  }

  // The node under a pixel of the view, or null.
  nodeAt(clientX, clientY) {
    const objects = [...this.nodes.values()].filter((e) => e.object).map((e) => e.object);
    const hits = this.rayAt(clientX, clientY).intersectObjects(objects, false);
    return hits.length ? this.nodes.get(hits[0].object.userData.id).record : null;
  }

  // The nodes whose middle shows inside the rectangle of client pixels.
  nodesIn(x0, y0, x1, y1) {
    const rect = this.renderer.domElement.getBoundingClientRect();
    const [l, r, t, b] = [Math.min(x0, x1), Math.max(x0, x1), Math.min(y0, y1), Math.max(y0, y1)];
    const inside = [];
    for (const entry of this.nodes.values()) {
      if (!entry.object) continue;
      const centre = this.centreOf(entry);
      const p = centre.project(this.camera);
      if (p.z < -1 || p.z > 1) continue;
      const x = rect.left + ((p.x + 1) / 2) * rect.width;
      const y = rect.top + ((1 - p.y) / 2) * rect.height;
      if (x >= l && x <= r && y >= t && y <= b) inside.push(entry.record);
    }
    return inside;
  }

  centreOf(entry) {
    entry.object.updateMatrixWorld(true);
    const g = entry.object.geometry;
    if (!g.boundingBox) g.computeBoundingBox();
    return g.boundingBox.getCenter(new THREE.Vector3()).applyMatrix4(entry.object.matrixWorld);
  }

  boundsOf(entries) {
    const box = new THREE.Box3();
    for (const e of entries) if (e.object) box.expandByObject(e.object);
    return box;
  }

  frame(entries) {
    const box = this.boundsOf(entries);
    if (box.isEmpty()) return;
    const centre = box.getCenter(new THREE.Vector3());
    const radius = Math.max(box.getSize(new THREE.Vector3()).length() / 2, 1);
    const distance = radius / Math.sin((this.camera.fov * Math.PI) / 360);
    const direction = this.camera.position.clone().sub(this.controls.target).normalize();
    if (direction.lengthSq() === 0) direction.set(1, -1, 1).normalize();
    this.controls.target.copy(centre);
    this.camera.position.copy(centre).addScaledVector(direction, distance);
    this.camera.near = Math.max(distance / 1000, 0.01);
    this.camera.far = distance * 100;
    this.camera.updateProjectionMatrix();
    this.controls.update();
    this.requestRender();
  }

  frameAll() {
    this.frame([...this.nodes.values()]);
  }

  frameSelection() {
    const selected = [...this.nodes.values()].filter((e) => e.record.selected);
    this.frame(selected.length ? selected : [...this.nodes.values()]);
  }

  topView() {
    const distance = this.camera.position.distanceTo(this.controls.target);
    this.camera.position.copy(this.controls.target).add(new THREE.Vector3(0, -distance * 1e-4, distance));
    this.controls.update();
    this.requestRender();
  }

  // Turns the camera about the target by that angle (the orbit the benchmark measures).
  orbitBy(radians) {
    const offset = this.camera.position.clone().sub(this.controls.target);
    offset.applyAxisAngle(new THREE.Vector3(0, 0, 1), radians);
    this.camera.position.copy(this.controls.target).add(offset);
    this.controls.update();
    this.requestRender();
  }
}
