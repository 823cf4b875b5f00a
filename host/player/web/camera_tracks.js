// A movie's camera track seen from above, from its camera path file: the compact form (18 bytes a frame,
// the position first) or the full one (62 bytes a frame, the position at byte 6). Only positions are read,
// at most `points` of them evenly spread over the frames, so that thousands of tracks stay small.

export const TRACK_FORMATS = {
  c18: { folder: 'C18', record: 18, position: 0 },
  cam: { folder: 'Cam', record: 62, position: 6 },
};

// Float32Array of x, y pairs (first and last frame included), or { error }.
export function readTrack(buffer, format, points = 24) {
  const { record, position } = TRACK_FORMATS[format];
  const n = buffer.byteLength / record;
  if (!Number.isInteger(n) || n < 1) return { error: `${buffer.byteLength} bytes are no whole number of ${record}-byte frames` };
  const view = new DataView(buffer);
  const count = Math.min(points, n);
  const track = new Float32Array(2 * count);
  for (let k = 0; k < count; k++) {
    const frame = count === 1 ? 0 : Math.round((k * (n - 1)) / (count - 1));
    const x = view.getFloat32(frame * record + position, true);
    const y = view.getFloat32(frame * record + position + 4, true);
    if (!Number.isFinite(x) || !Number.isFinite(y)) return { error: `frame ${frame} holds no position` };
    track[2 * k] = x;
    track[2 * k + 1] = y;
  }
  return { track };
}

// The point a fraction (0 to 1) of the way through the track's frames.
export function pointAlong(track, fraction) {
  const last = track.length / 2 - 1;
  const at = Math.min(last, Math.max(0, fraction * last));
  const k = Math.min(last - 1, Math.floor(at));
  if (k < 0) return { x: track[0], y: track[1] };
  const t = at - k;
  return { x: track[2 * k] * (1 - t) + track[2 * k + 2] * t, y: track[2 * k + 1] * (1 - t) + track[2 * k + 3] * t };
}
