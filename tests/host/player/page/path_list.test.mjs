// The page's reader of PathList.TXT, without a browser.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { isMovieIdentifier, movieKey, readPathList } from '../../../../host/player/web/path_list.js';

const corpus = new URL('../../../../fuzz/corpus/player_path_list/', import.meta.url);

test('a written path list gives every movie with its links and branches', () => {
  const { movies, skipped, unclosedCommentLine } = readPathList(readFileSync(new URL('written.txt', corpus), 'latin1'));
  assert.deepEqual(movies.map((m) => [m.line, m.id, m.frames]), [
    [3, '001r002', 11], [4, '002r003', 7], [5, '002r005', 9], [9, '004r901', 12], [13, '006v007', 8],
  ]);
  assert.deepEqual(skipped, []);
  assert.equal(unclosedCommentLine, 0);
  const [first, exit, , approach] = movies;
  assert.deepEqual(first.start, { sign: '+', target: '*' });
  assert.deepEqual(first.end, { sign: '+', target: '002r003' });
  assert.deepEqual([first.left, first.forward, first.right], ['002r003', '002r004', '002r005']);
  assert.deepEqual(first.branches, [
    { share: 33, target: '002r003' }, { share: 34, target: '002r004' }, { share: 33, target: '002r005' },
  ]);
  assert.deepEqual(first.problems, []);
  assert.deepEqual(exit.branches, [{ share: 100, target: 'Exit' }]);
  // An approach's "1 0": the viewer must choose.
  assert.equal(approach.mustChoose, true);
  assert.equal(approach.problems.length, 0);
});

test('comments nest, an identifier is found in any case, and a comment left open is named', () => {
  const { movies, unclosedCommentLine } = readPathList(readFileSync(new URL('comments.txt', corpus), 'latin1'));
  assert.deepEqual(movies.map((m) => [m.id, m.key]), [['005R007', '005r007']]);
  assert.equal(unclosedCommentLine, 6);
});

test('each fault of a line is its problem, and the rest of the list reads on', () => {
  const cases = [
    ['1 001r002 5', 'the line has no links and branches after its frame count'],
    ['1 001r002 5 +* +* N', 'the links and branches stop short (3 words, at least 7 belong there)'],
    ['1 001r002 x +* +* N Exit Exit Exit 1 100 Exit', 'the frame count "x" is no number'],
    ['1 001r002 5 * +* N Exit Exit Exit 1 100 Exit', 'the start link "*" is no link'],
    ['1 001r002 5 +* +* Q Exit Exit Exit 1 100 Exit', 'the kind "Q" is neither N nor V'],
    ['1 001r002 5 +* +* N 1r2 Exit Exit 1 100 Exit', 'the left branch "1r2" is no identifier'],
    ['1 001r002 5 +* +* N Exit Exit Exit 0 100 Exit', 'the number of branches "0" is no number above 0'],
    ['1 001r002 5 +* +* N Exit Exit Exit 2 100 Exit', 'the line says 2 branches but lists 1 with shares'],
    ['1 001r002 5 +* +* N Exit Exit Exit 2 50 Exit 40 Exit', 'the shares add up to 90, not 100'],
    ['1 001r002 5 +* +* N Exit Exit Exit 1 -5 Exit', 'the share "-5" is no number'],
    ['1 001r002 5 +* +* N Exit Exit Exit 1 100', 'the share "100" has no identifier after it'],
  ];
  for (const [line, problem] of cases) {
    const { movies } = readPathList(`2\n${line}\n2 002r003 1 +* +* N Exit Exit Exit 1 100 Exit\n`);
    // The first problem names the fault; what follows from it may come after.
    assert.equal(movies[0].problems[0], problem, line);
    assert.deepEqual(movies[1].problems, [], line);
  }
  const { movies, skipped } = readPathList('2\n1 bad 5 +*\n2 002r003 1 +* +* N Exit Exit Exit 1 100 Exit\n');
  assert.deepEqual(skipped, [{ line: 2, text: 'bad' }]);
  assert.deepEqual(movies.map((m) => m.id), ['002r003']);
});

test('identifiers are three digits, a letter of four, three digits', () => {
  for (const [text, is] of [['001r002', true], ['901V902', true], ['01r002', false], ['001x002', false],
    ['001r0022', false], ['', false]])
    assert.equal(isMovieIdentifier(text), is, text);
  assert.equal(movieKey('005V007'), '005v007');
});
