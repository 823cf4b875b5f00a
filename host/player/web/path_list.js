// PathList.TXT as the batch rendering reads it: white-space separated words, the first (the count)
// ignored; ";" or "//" at the start of a word skips its line, "/*" ... "*/" nest; then per movie a line
// number, an identifier and a frame count, and on the rest of its line its links and branches.

export function isMovieIdentifier(text) {
  return /^[0-9]{3}[rRvV][0-9]{3}$/.test(text);
}

// The identifier with its letter in lower case, as links and branches name it.
export function movieKey(id) {
  return id.length === 7 ? id.slice(0, 3) + id[3].toLowerCase() + id.slice(4) : id;
}

// The words of the text in two arrays (their texts and line numbers), not an object per word: a path list
// of a hundred thousand lines holds millions of them.
function words(text) {
  const texts = [];
  const lines = [];
  let line = 0;
  for (const row of text.split('\n')) {
    line++;
    for (const w of row.split(/\s+/)) {
      if (w === '') continue;
      texts.push(w);
      lines.push(line);
    }
  }
  return { texts, lines, length: texts.length };
}

const isLineComment = (w) => w.startsWith(';') || w.startsWith('//');

function target(text) {
  if (text.toLowerCase() === 'exit') return 'Exit';
  return isMovieIdentifier(text) ? movieKey(text) : null;
}

function link(text) {
  if (text.length < 2 || (text[0] !== '+' && text[0] !== '-')) return null;
  const rest = text.slice(1);
  if (rest === '*') return { sign: text[0], target: '*' };
  const t = target(rest);
  return t ? { sign: text[0], target: t } : null;
}

const wholeNumber = (text) => (/^-?[0-9]+$/.test(text) ? parseInt(text, 10) : null);

function readBranchPart(fields, movie) {
  const problems = movie.problems;
  if (fields.length === 0) {
    problems.push('the line has no links and branches after its frame count');
    return;
  }
  if (fields.length < 7) {
    problems.push(`the links and branches stop short (${fields.length} words, at least 7 belong there)`);
    return;
  }
  movie.hasBranches = true;
  movie.start = link(fields[0]);
  if (!movie.start) problems.push(`the start link "${fields[0]}" is no link`);
  movie.end = link(fields[1]);
  if (!movie.end) problems.push(`the end link "${fields[1]}" is no link`);
  if (/^[NnVv]$/.test(fields[2])) movie.kind = fields[2].toUpperCase();
  else problems.push(`the kind "${fields[2]}" is neither N nor V`);
  ['left', 'forward', 'right'].forEach((side, i) => {
    movie[side] = target(fields[3 + i]);
    if (!movie[side]) problems.push(`the ${side} branch "${fields[3 + i]}" is no identifier`);
  });
  const count = wholeNumber(fields[6]);
  if (count === null || count < 1) {
    problems.push(`the number of branches "${fields[6]}" is no number above 0`);
    movie.hasBranches = false;
    return;
  }
  movie.branchCount = count;
  if (count === 1 && fields.length === 8 && fields[7] === '0') {
    movie.mustChoose = true;
    movie.branches.push({ share: 0, target: '' });
    return;
  }
  let total = 0;
  for (let i = 7; i < fields.length; i += 2) {
    const share = wholeNumber(fields[i]);
    if (share === null || share < 0) {
      problems.push(`the share "${fields[i]}" is no number`);
      break;
    }
    if (i + 1 >= fields.length) {
      problems.push(`the share "${fields[i]}" has no identifier after it`);
      break;
    }
    const t = target(fields[i + 1]);
    if (!t) {
      problems.push(`the branch "${fields[i + 1]}" is no identifier`);
      break;
    }
    total += share;
    movie.branches.push({ share, target: t });
  }
  if (movie.branches.length !== count)
    problems.push(`the line says ${count} branches but lists ${movie.branches.length} with shares`);
  else if (total !== 100) problems.push(`the shares add up to ${total}, not 100`);
}

// { movies: [{ line, id, key, frames, hasBranches, start, end, kind, left, forward, right, branchCount,
//   branches: [{ share, target }], mustChoose, problems }], skipped: [{ line, text }], unclosedCommentLine }
export function readPathList(text) {
  const reading = { movies: [], skipped: [], unclosedCommentLine: 0 };
  const { texts, lines, length } = words(text);
  let i = 1; // the first word is the count, which says nothing the lines do not
  const skipLine = (line) => {
    while (i < length && lines[i] === line) i++;
  };
  while (i < length) {
    const first = texts[i];
    if (isLineComment(first)) {
      skipLine(lines[i]);
      continue;
    }
    if (first === '/*') {
      const openedOn = lines[i];
      let depth = 1;
      i++;
      while (i < length && depth > 0) {
        if (texts[i] === '/*') depth++;
        if (texts[i] === '*/') depth--;
        i++;
      }
      if (depth > 0) {
        reading.unclosedCommentLine = openedOn;
        break;
      }
      continue;
    }
    i++; // the line number, which nothing relies on
    if (i >= length) break;
    const id = texts[i];
    const idLine = lines[i++];
    if (!isMovieIdentifier(id)) {
      reading.skipped.push({ line: idLine, text: id });
      skipLine(idLine);
      continue;
    }
    if (i >= length) break;
    const count = texts[i];
    const countLine = lines[i++];
    const movie = {
      line: idLine, id, key: movieKey(id), frames: 0, hasBranches: false,
      start: null, end: null, kind: 'N', left: null, forward: null, right: null, branchCount: 0,
      branches: [], mustChoose: false, problems: [],
    };
    const m = /^[+-]?[0-9]+/.exec(count);
    if (m) movie.frames = parseInt(m[0], 10);
    else movie.problems.push(`the frame count "${count}" is no number`);
    const fields = [];
    while (i < length && lines[i] === countLine) {
      const field = texts[i++];
      // A comment ends the line; the rest of a movie's line is never read for comments that open.
      if (isLineComment(field) || field.startsWith('/*')) {
        skipLine(countLine);
        break;
      }
      fields.push(field);
    }
    readBranchPart(fields, movie);
    reading.movies.push(movie);
  }
  return reading;
}
