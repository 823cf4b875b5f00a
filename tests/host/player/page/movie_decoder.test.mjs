// The page's movie decoder, without a browser: the C++ decoder's corpus decodes here as there, every cut
// and every extra byte is refused, and a seeded run of mutations never throws.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { test } from 'node:test';

import { openMovie } from '../../../../host/player/web/movie_decoder.js';

const corpus = new URL('../../../../fuzz/corpus/player_movie/', import.meta.url);
const seed = (name) => new Uint8Array(readFileSync(new URL(name, corpus)));
const frames = (movie) => Array.from({ length: movie.frames }, (_, i) => movie.frame(i));

test('the movies of the corpus decode, and the same picture is the same in FLC and AVI', () => {
  const flc = openMovie(seed('small.flc').buffer).movie;
  const avi = openMovie(seed('small.avi').buffer).movie;
  const avi8 = openMovie(seed('small8.avi').buffer).movie;
  const fli = openMovie(seed('small.fli').buffer).movie;
  for (const [movie, type] of [[flc, 'flc'], [avi, 'avi'], [avi8, 'avi'], [fli, 'fli']]) {
    assert.equal(movie.type, type);
    assert.deepEqual([movie.width, movie.height, movie.frames], [7, 3, 3]);
  }
  assert.equal(flc.ringFrame, true);
  assert.equal(avi.ringFrame, false);
  assert.deepEqual(frames(flc), frames(avi));
  assert.deepEqual(frames(avi8), frames(avi));
  for (const rgba of frames(fli)) {
    assert.equal(rgba.length, 7 * 3 * 4);
    for (let o = 3; o < rgba.length; o += 4) assert.equal(rgba[o], 255);
  }
});

test('hostile headers, every cut and every extra byte are refused with a reason', () => {
  assert.match(openMovie(seed('height_of_the_least_int.avi').buffer).error, /1 to 32768 pixels/);
  assert.match(openMovie(seed('header_claims_a_huge_picture.avi').buffer).error, /cut short/);
  assert.equal(openMovie(new Uint8Array([1, 2, 3]).buffer).error, 'neither a FLIC nor an AVI movie');
  for (const name of ['small.flc', 'small.fli', 'small.avi', 'small8.avi']) {
    const bytes = seed(name);
    for (let size = 0; size < bytes.length; size++) {
      const result = openMovie(bytes.slice(0, size).buffer);
      assert.ok(result.error, `${name} cut to ${size} bytes`);
    }
    const longer = new Uint8Array(bytes.length + 1);
    longer.set(bytes);
    assert.ok(openMovie(longer.buffer).error, `${name} with a byte after its end`);
  }
});

// xorshift32: the same mutations from the same seed on every machine.
function random(seed) {
  let s = seed >>> 0 || 1;
  return (n) => {
    s ^= s << 13;
    s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5;
    s >>>= 0;
    return s % n;
  };
}

function mutate(bytes, next) {
  let b = Array.from(bytes);
  for (let k = 1 + next(4); k > 0; k--) {
    const at = next(b.length + 1);
    switch (next(5)) {
      case 0: if (at < b.length) b[at] = next(256); break;
      case 1: if (at < b.length) b[at] ^= 1 << next(8); break;
      case 2: b.splice(at, 0, next(256)); break;
      case 3: b.splice(at, 1 + next(8)); break;
      default: if (at + 4 <= b.length) b.splice(at, 4, 0xff, 0xff, 0xff, 0x7f);
    }
  }
  return new Uint8Array(b);
}

test('a seeded run of mutated corpus movies gives a movie or a reason, never a throw', () => {
  const runs = Number(process.env.SKELVANE_JS_FUZZ_RUNS ?? 3000);
  const next = random(Number(process.env.SKELVANE_JS_FUZZ_SEED ?? 25));
  const seeds = readdirSync(corpus).map(seed);
  let opened = 0;
  for (let run = 0; run < runs; run++) {
    const input = mutate(seeds[run % seeds.length], next);
    let result;
    try {
      result = openMovie(input.buffer);
      if (result.movie) {
        opened++;
        const { width, height } = result.movie;
        for (const rgba of frames(result.movie)) assert.equal(rgba.length, width * height * 4);
      } else {
        assert.equal(typeof result.error, 'string');
      }
    } catch (e) {
      assert.fail(`run ${run}: ${e.stack}\ninput: ${Buffer.from(input).toString('hex')}`);
    }
  }
  // The mutations are small enough that some inputs stay movies (the decoding paths are reached).
  assert.ok(opened > 0);
});
