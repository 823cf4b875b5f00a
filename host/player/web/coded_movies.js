// Movies the browser decodes itself: MP4 (H.264) and WebM (VP9) as the host's renderer writes them. Their
// containers are read here only as far as the tour needs (size, frames, frame interval, and that the file
// is whole, as check-paths reads them); their pictures are shown one movie after another in one <video>
// element fed through Media Source Extensions in `sequence` mode, so that each movie appended starts
// exactly where the one before ends (its last frame lasts one frame interval): no gap, no empty picture.
// What lies behind the viewer is removed from the buffer, so that memory stays bounded.

const text = (bytes, at, n) => String.fromCharCode(...bytes.subarray(at, at + n));

// The MIME type with the codec of a movie's bytes, from its first box or element; null for another kind.
export function mimeTypeOf(buffer) {
  const bytes = new Uint8Array(buffer);
  if (bytes.length >= 8 && text(bytes, 4, 4) === 'ftyp') {
    // avc1.PPCCLL from the decoder configuration record: profile, its compatibility, level.
    const hex = (b) => b.toString(16).padStart(2, '0');
    for (let i = 0; i + 8 <= bytes.length && i < 1 << 16; i++)
      if (text(bytes, i, 4) === 'avcC') return `video/mp4; codecs="avc1.${hex(bytes[i + 5])}${hex(bytes[i + 6])}${hex(bytes[i + 7])}"`;
    return null;
  }
  if (bytes.length >= 4 && bytes[0] === 0x1a && bytes[1] === 0x45 && bytes[2] === 0xdf && bytes[3] === 0xa3)
    return 'video/webm; codecs="vp9"';
  return null;
}

// The boxes of an MP4 between two offsets: [type, start of the content, end].
function boxes(view, from, to) {
  const out = [];
  for (let at = from; at + 8 <= to; ) {
    let size = view.getUint32(at);
    let head = 8;
    if (size === 1) {
      if (at + 16 > to) throw new Error('a box is cut short');
      size = Number(view.getBigUint64(at + 8));
      head = 16;
    }
    if (size < head || at + size > to) throw new Error('a box runs past its end');
    out.push([text(new Uint8Array(view.buffer), at + 4, 4), at + head, at + size]);
    at += size;
  }
  return out;
}

function readMp4(buffer) {
  const view = new DataView(buffer);
  const size = buffer.byteLength;
  // Written whole, it ends in the fragments' index, whose last box tells the size of all of it.
  const whole = size >= 16 && view.getUint32(size - 16) === 16 && text(new Uint8Array(buffer), size - 12, 4) === 'mfro' &&
    view.getUint32(size - 4) <= size && view.getUint32(size - 4) >= 16 &&
    text(new Uint8Array(buffer), size - view.getUint32(size - 4) + 4, 4) === 'mfra';
  if (!whole) return { error: 'the MP4 movie is cut short (its closing index does not end where the file does)' };
  const top = boxes(view, 0, size);
  const find = (list, type) => list.find(([t]) => t === type);
  const inside = (box) => boxes(view, box[1], box[2]);
  const moov = find(top, 'moov');
  const trak = moov && find(inside(moov), 'trak');
  const tkhd = trak && find(inside(trak), 'tkhd');
  const mdia = trak && find(inside(trak), 'mdia');
  const mdhd = mdia && find(inside(mdia), 'mdhd');
  if (!tkhd || !mdhd) return { error: 'the movie\'s headers cannot be read' };
  const width = view.getUint32(tkhd[2] - 8) >>> 16;
  const height = view.getUint32(tkhd[2] - 4) >>> 16;
  const timescale = view.getUint32(mdhd[1] + (view.getUint8(mdhd[1]) === 1 ? 20 : 12));
  const trex = find(inside(find(inside(moov), 'mvex') ?? [0, 0, 0]), 'trex');
  let defaultDuration = trex ? view.getUint32(trex[1] + 12) : 0;
  let frames = 0;
  let firstDuration = 0;
  for (const moof of top.filter(([t]) => t === 'moof'))
    for (const traf of inside(moof).filter(([t]) => t === 'traf')) {
      let duration = defaultDuration;
      for (const [type, at] of inside(traf)) {
        const flags = view.getUint32(at) & 0xffffff;
        if (type === 'tfhd' && flags & 0x08) duration = view.getUint32(at + 8 + (flags & 0x01 ? 8 : 0) + (flags & 0x02 ? 4 : 0));
        if (type !== 'trun') continue;
        const count = view.getUint32(at + 4);
        const first = at + 8 + (flags & 0x01 ? 4 : 0) + (flags & 0x04 ? 4 : 0);
        if (!firstDuration) firstDuration = flags & 0x100 && count > 0 ? view.getUint32(first) : duration;
        frames += count;
      }
    }
  if (!width || !height) return { error: 'the movie has no frame size' };
  if (frames === 0) return { error: 'the movie holds no frame' };
  return { width, height, frames, ms: timescale && firstDuration ? (1000 * firstDuration) / timescale : 0 };
}

// An EBML number at `at`: [value, the offset after it], with (an element's id) or without (a size) its
// length marker; null past the end. A size of all ones is unknown (Infinity).
function ebml(bytes, at, keepMarker) {
  const first = bytes[at];
  if (at >= bytes.length || !first) return null;
  let length = 1;
  while (!(first & (0x80 >> (length - 1)))) length++;
  if (at + length > bytes.length) return null;
  const marker = 0x80 >> (length - 1);
  let value = keepMarker ? first : first & (marker - 1);
  let ones = (first & (marker - 1)) === marker - 1;
  for (let i = 1; i < length; i++) {
    value = value * 256 + bytes[at + i];
    ones = ones && bytes[at + i] === 0xff;
  }
  return [!keepMarker && ones ? Infinity : value, at + length];
}

function readWebm(buffer) {
  const bytes = new Uint8Array(buffer);
  const elements = (from, to) => {
    const out = [];
    for (let at = from; at < to; ) {
      const id = ebml(bytes, at, true);
      const size = id && ebml(bytes, id[1], false);
      if (!size || size[0] === Infinity || size[1] + size[0] > to) throw new Error('an element runs past its end');
      out.push([id[0], size[1], size[1] + size[0]]);
      at = size[1] + size[0];
    }
    return out;
  };
  const uint = ([, from, to]) => bytes.subarray(from, to).reduce((v, b) => v * 256 + b, 0);
  // Written whole, its segment ends where the file ends.
  const header = ebml(bytes, 0, true);
  const headerSize = header && ebml(bytes, header[1], false);
  const segmentId = headerSize && ebml(bytes, headerSize[1] + headerSize[0], true);
  const segmentSize = segmentId && segmentId[0] === 0x18538067 && ebml(bytes, segmentId[1], false);
  if (!segmentSize || segmentSize[1] + segmentSize[0] !== bytes.length)
    return { error: 'the WebM movie is cut short (its segment does not end where the file does)' };
  const segment = elements(segmentSize[1], bytes.length);
  const find = (list, id) => list.find(([i]) => i === id);
  const info = find(segment, 0x1549a966);
  const scale = (info && find(elements(info[1], info[2]), 0x2ad7b1)) ? uint(find(elements(info[1], info[2]), 0x2ad7b1)) : 1e6;
  const tracks = find(segment, 0x1654ae6b);
  const entry = tracks && find(elements(tracks[1], tracks[2]), 0xae);
  const fields = entry ? elements(entry[1], entry[2]) : [];
  const video = find(fields, 0xe0);
  const videoFields = video ? elements(video[1], video[2]) : [];
  const width = find(videoFields, 0xb0) ? uint(find(videoFields, 0xb0)) : 0;
  const height = find(videoFields, 0xba) ? uint(find(videoFields, 0xba)) : 0;
  const defaultDuration = find(fields, 0x23e383) ? uint(find(fields, 0x23e383)) : 0;
  let frames = 0;
  for (const cluster of segment.filter(([i]) => i === 0x1f43b675))
    for (const [id] of elements(cluster[1], cluster[2])) if (id === 0xa3 || id === 0xa0) frames++;
  if (!width || !height) return { error: 'the movie has no frame size' };
  if (frames === 0) return { error: 'the movie holds no frame' };
  void scale;
  return { width, height, frames, ms: defaultDuration / 1e6 };
}

// A movie source for the tour: { movie } with its size, frames and frame interval, or { error } in the
// words check-paths uses.
export function openCodedMovie(buffer) {
  const mime = mimeTypeOf(buffer);
  if (!mime) return { error: 'not an MP4 or WebM movie' };
  let read;
  try {
    read = mime.startsWith('video/mp4') ? readMp4(buffer) : readWebm(buffer);
  } catch (e) {
    read = { error: `the movie cannot be read to its end (${e.message})` };
  }
  if (read.error) return { error: read.error };
  if (typeof MediaSource === 'undefined' || !MediaSource.isTypeSupported(mime))
    return { error: `this browser cannot play ${mime.startsWith('video/mp4') ? 'H.264' : 'VP9'} movies` };
  // No picture is made here: the <video> element shows them.
  return { movie: { type: mime.startsWith('video/mp4') ? 'mp4' : 'webm', mime, coded: true, buffer, bytes: buffer.byteLength,
    pixelAspect: 1, frame: () => null, ...read } };
}

// The tour's source of these movies: the file fetched on the page's thread (the browser decodes it
// elsewhere), its container read.
export const codedMovieSource = {
  extensions: ['mp4', 'webm'],
  load: async (url) => {
    try {
      const response = await fetch(url, { cache: 'no-store' });
      if (!response.ok) return { status: response.status };
      return openCodedMovie(await response.arrayBuffer());
    } catch (e) {
      return { failed: e.message };
    }
  },
};

// One <video> element playing movie after movie.
export class GaplessVideo {
  constructor(video) {
    this.video = video;
    this.segments = []; // { key, start, end, frames } in media seconds, in the order appended
    this.buffer = null;
    this.mime = null;
    this.work = Promise.resolve();
  }

  // Starts anew with this movie (the first, a jump, back, a restart): a fresh buffer, the movie at time 0.
  // What is still being appended to the buffer before goes there first.
  start(key, movie) {
    return this.queue(async () => {
      this.segments = [];
      this.mime = movie.mime;
      const source = new MediaSource();
      const opened = new Promise((resolve) => source.addEventListener('sourceopen', resolve, { once: true }));
      const old = this.video.src;
      this.video.src = URL.createObjectURL(source);
      if (old.startsWith('blob:')) URL.revokeObjectURL(old);
      await opened;
      this.buffer = source.addSourceBuffer(this.mime);
      this.buffer.mode = 'sequence';
      await this.update(() => this.buffer.appendBuffer(movie.buffer));
      const segment = { key, start: 0, end: this.end(), frames: movie.frames };
      this.segments.push(segment);
      this.video.play().catch(() => {});
      return segment;
    });
  }

  // Changes of the buffer one after the other, each once the one before is over.
  queue(task) {
    const next = this.work.then(task, task);
    this.work = next.catch(() => {});
    return next;
  }

  // Appends the movie after the last one appended; resolves with its segment once it is in the buffer.
  append(key, movie) {
    return this.queue(async () => {
      const start = this.end();
      await this.update(() => this.buffer.appendBuffer(movie.buffer));
      const segment = { key, start, end: this.end(), frames: movie.frames };
      this.segments.push(segment);
      return segment;
    });
  }

  // Where the appended movies end, in media seconds.
  end() {
    const b = this.buffer?.buffered;
    return b && b.length ? b.end(b.length - 1) : 0;
  }

  // The segment shown at a media time and the frame of it in its movie; null outside them.
  at(mediaTime) {
    for (const s of this.segments) {
      if (mediaTime + 1e-4 < s.start || mediaTime >= s.end - 1e-4) continue;
      const frame = Math.min(s.frames - 1, Math.floor(((mediaTime - s.start) / (s.end - s.start)) * s.frames + 1e-3));
      return { segment: s, frame };
    }
    return null;
  }

  // Removes what lies before the movie before the one playing.
  trim(playing) {
    return this.queue(async () => {
      const index = this.segments.indexOf(playing);
      if (index < 2) return;
      await this.update(() => this.buffer.remove(0, this.segments[index - 1].start));
      this.segments.splice(0, index - 1);
    });
  }

  update(change) {
    return new Promise((resolve, reject) => {
      const finish = (failed) => {
        this.buffer.removeEventListener('updateend', ended);
        this.buffer.removeEventListener('error', refused);
        if (failed) reject(new Error('the browser refused the movie\'s bytes'));
        else resolve();
      };
      const ended = () => finish(false);
      const refused = () => finish(true);
      this.buffer.addEventListener('updateend', ended);
      this.buffer.addEventListener('error', refused);
      try {
        change();
      } catch (e) {
        finish(true);
      }
    });
  }
}

// The picture of the tour while a coded movie plays: a <video> element over the place of the page's canvas,
// and what it has presented, frame by frame (requestVideoFrameCallback), for the tour's clock.
export class CodedScreen {
  constructor(canvas) {
    this.canvas = canvas;
    this.video = document.createElement('video');
    Object.assign(this.video, { id: 'video-screen', muted: true, playsInline: true, hidden: true });
    this.video.setAttribute('aria-label', 'The movie playing');
    canvas.after(this.video);
    this.gapless = new GaplessVideo(this.video);
    this.playing = null; // the segment of the movie playing
    this.coming = null; // the key of the movie being appended behind it
    this.presented = null; // { mediaTime, at } of the last frame of the movie playing taken from the queue
    // Frames the video presented that the tour has not looked at yet: it may look once for several of
    // them, and the first of each movie must not be missed.
    this.unseen = [];
    const onFrame = (now, meta) => {
      this.unseen.push({ mediaTime: meta.mediaTime, at: meta.expectedDisplayTime ?? now });
      if (this.unseen.length > 240) this.unseen.shift();
      this.video.requestVideoFrameCallback(onFrame);
    };
    this.video.requestVideoFrameCallback(onFrame);
  }

  // The coded movie takes the screen: it goes on from the one before when it was appended after it
  // (forward), else the buffer starts anew with it (a jump, back, a branch taken late).
  enter(key, movie, how) {
    this.canvas.hidden = true;
    this.video.hidden = false;
    this.size();
    const segments = this.gapless.segments;
    const next = this.playing && segments[segments.indexOf(this.playing) + 1];
    if (how === 'forward' && next?.key === key) {
      this.playing = next;
      this.presented = null;
      this.gapless.trim(next).catch(() => {});
      return;
    }
    // Chosen at the junction, with nothing behind the movie: the video holds its last frame meanwhile.
    if (how === 'forward' && this.playing && !next && this.gapless.mime === movie.mime) {
      this.playing = null;
      this.gapless.append(key, movie).then((segment) => {
        this.playing = segment;
        this.presented = null;
        this.gapless.trim(segment).catch(() => {});
      }, () => {});
      return;
    }
    this.playing = null;
    this.presented = null;
    this.unseen = [];
    this.coming = null;
    this.gapless.start(key, movie).then((segment) => {
      this.playing = segment;
    }, () => {});
  }

  // Another kind of movie takes the screen.
  leave() {
    this.video.pause();
    this.video.hidden = true;
    this.canvas.hidden = false;
    this.playing = null;
  }

  size() {
    this.video.style.width = this.canvas.style.width;
    this.video.style.height = this.canvas.style.height;
  }

  // Seconds of the movie playing still to come; Infinity before it has begun.
  remaining() {
    const latest = this.unseen[this.unseen.length - 1] ?? this.presented;
    if (!this.playing || !latest) return Infinity;
    return this.playing.end - latest.mediaTime;
  }

  // The movie that follows the one playing goes into the buffer behind it, once (a movie of another codec
  // starts a buffer of its own when its turn comes).
  upcoming(key, movie) {
    const segments = this.gapless.segments;
    if (!this.playing || segments.indexOf(this.playing) !== segments.length - 1 || movie.mime !== this.gapless.mime) return;
    if (this.coming) return;
    this.coming = key;
    const done = () => {
      this.coming = null;
    };
    this.gapless.append(key, movie).then(done, done);
  }

  // The frame of the movie playing the video shows, and when it was presented: -1 before its first;
  // frames once the video has gone past its last (into the movie behind it, or held there a frame's time
  // with nothing behind it).
  frameOf(movie, now) {
    this.size();
    const s = this.playing;
    if (!s) return { i: -1, at: now };
    // The frames presented of this movie, up to the first of the one behind it, which stays queued.
    while (this.unseen.length) {
      const p = this.unseen[0];
      if (p.mediaTime >= s.end - 1e-4) return { i: movie.frames, at: this.presented?.at ?? p.at };
      this.unseen.shift();
      if (p.mediaTime + 1e-4 >= s.start) this.presented = p;
    }
    if (!this.presented) return { i: -1, at: now };
    const { mediaTime, at } = this.presented;
    const i = Math.min(movie.frames - 1, Math.floor(((mediaTime - s.start) / (s.end - s.start)) * movie.frames + 1e-3));
    const last = this.gapless.segments.indexOf(s) === this.gapless.segments.length - 1;
    if (i === movie.frames - 1 && last && now - at >= movie.ms) return { i: movie.frames, at };
    return { i, at };
  }

  // When the last frame of the movie playing is over.
  endTime(movie) {
    return (this.presented?.at ?? performance.now()) + movie.ms;
  }

  // The video pauses with the tour.
  sync(state) {
    if (this.video.hidden) return;
    if (state === 'paused' && !this.video.paused) this.video.pause();
    else if (state === 'playing' && this.video.paused && this.playing) this.video.play().catch(() => {});
  }
}
