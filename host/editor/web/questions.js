// What the host asks the person, drawn as modal windows over the page: message boxes, the plug-in's
// dialogs, file and folder choices, the select-by-name dialog. Picks and drags are answered in the view
// (see view.js); here they only show their prompt.
import { drawControls, defaultButton } from './controls.js';

const BUTTON_TEXT = { ok: 'OK', cancel: 'Cancel', yes: 'Yes', no: 'No', retry: 'Retry', abort: 'Abort',
  ignore: 'Ignore' };
const ICON_TEXT = { error: '×', warning: '!', info: 'i', question: '?', none: '' };

function windowFrame(title, onClose, cls) {
  const win = document.createElement('div');
  win.className = 'window ' + (cls || '');
  win.setAttribute('role', 'dialog');
  win.setAttribute('aria-modal', 'true');
  const bar = document.createElement('div');
  bar.className = 'title';
  const name = document.createElement('span');
  name.textContent = title;
  bar.append(name);
  if (onClose) {
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = '×';
    close.className = 'close';
    close.setAttribute('aria-label', 'Close');
    close.addEventListener('click', onClose);
    bar.append(close);
  }
  const body = document.createElement('div');
  body.className = 'body';
  win.append(bar, body);
  return { win, body };
}

function button(text, onClick, isDefault) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  if (isDefault) b.classList.add('default');
  b.addEventListener('click', onClick);
  return b;
}

// The system's texts break lines with "\n\r" pairs; any of CR, LF or a pair of them is one break.
export function lineBreaks(text) {
  return text.replace(/\n\r|\r\n|\n|\r/g, '\n');
}

function messageBox(q, answer) {
  const cancel = q.buttons.find((b) => b.name === 'cancel');
  const { win, body } = windowFrame(q.caption, cancel ? () => answer({ button: cancel.id }) : null, 'message');
  const icon = document.createElement('div');
  icon.className = 'icon ' + q.icon;
  icon.textContent = ICON_TEXT[q.icon] || '';
  const text = document.createElement('div');
  text.className = 'text';
  text.textContent = lineBreaks(q.text);
  body.append(icon, text);
  const row = document.createElement('div');
  row.className = 'buttons';
  q.buttons.forEach((b, i) => row.append(button(BUTTON_TEXT[b.name] || b.name, () => answer({ button: b.id }), i === 0)));
  win.append(row);
  // Escape is Cancel, or OK in a box that has only OK.
  const escape = cancel || (q.buttons.length === 1 && q.buttons[0].name === 'ok' ? q.buttons[0] : null);
  win.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && escape) answer({ button: escape.id });
  });
  return { win, focus: row.querySelector('button') };
}

function dialog(q, answer) {
  const { win, body } = windowFrame(q.caption || q.title, () => answer({ kind: 'close' }), 'dialog');
  win.dataset.dialogId = q.dialogId;
  drawControls(body, q, (action) => answer(action));
  win.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') answer({ kind: 'close' });
    if (e.key === 'Enter' && e.target.tagName !== 'BUTTON') {
      const b = defaultButton(q);
      if (b) answer({ kind: 'press', control: b.id });
    }
  });
  return { win, focus: body.querySelector('input:not([readonly]), button') };
}

// A file or folder chooser over the folders the host lists.
function chooser(q, answer, api) {
  const folderOnly = q.kind === 'folder';
  const title = q.title || (folderOnly ? 'Choose a folder' : q.save ? 'Save As' : 'Open');
  const { win, body } = windowFrame(title, () => answer({}), 'chooser');
  const where = document.createElement('input');
  where.type = 'text';
  where.className = 'path';
  where.setAttribute('aria-label', 'Folder');
  const listing = document.createElement('div');
  listing.className = 'listing';
  listing.setAttribute('role', 'listbox');
  const name = document.createElement('input');
  name.type = 'text';
  name.className = 'path';
  name.setAttribute('aria-label', 'File name');
  const filter = document.createElement('select');
  filter.setAttribute('aria-label', 'Type');
  (q.filters || []).forEach((f, i) => {
    const o = document.createElement('option');
    o.value = f.pattern;
    o.textContent = f.name;
    if (i + 1 === q.filterIndex) o.selected = true;
    filter.append(o);
  });
  const error = document.createElement('p');
  body.append(where, listing);
  if (!folderOnly) body.append(name, filter);
  body.append(error);
  let folder = '';
  const matches = (file) => {
    const patterns = (filter.value || '*').split(';');
    return patterns.some((p) => {
      const re = new RegExp('^' + p.trim().replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.') + '$', 'i');
      return re.test(file);
    });
  };
  const join = (dir, file) => (dir.endsWith('/') ? dir + file : dir + '/' + file);
  const open = async (path) => {
    const listed = await api.folder(path);
    if (listed.error) {
      error.textContent = listed.error;
      return;
    }
    error.textContent = '';
    folder = listed.path;
    where.value = folder;
    listing.replaceChildren();
    const up = document.createElement('div');
    up.className = 'folder';
    up.textContent = '..';
    up.addEventListener('dblclick', () => open(listed.parent));
    up.addEventListener('click', () => open(listed.parent));
    listing.append(up);
    for (const entry of listed.entries) {
      if (!entry.folder && (folderOnly || !matches(entry.name))) continue;
      const item = document.createElement('div');
      item.className = entry.folder ? 'folder' : 'file';
      item.textContent = entry.name;
      item.setAttribute('role', 'option');
      item.tabIndex = 0;
      if (entry.folder) {
        item.addEventListener('click', () => open(join(folder, entry.name)));
      } else {
        item.addEventListener('click', () => {
          listing.querySelectorAll('.chosen').forEach((c) => c.classList.remove('chosen'));
          item.classList.add('chosen');
          name.value = entry.name;
        });
        item.addEventListener('dblclick', () => finish());
      }
      item.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') item.click();
      });
      listing.append(item);
    }
  };
  const finish = () => {
    if (folderOnly) return answer({ path: folder });
    const file = name.value.trim();
    if (!file) return;
    answer({ path: file.startsWith('/') ? file : join(folder, file) });
  };
  where.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') open(where.value);
  });
  name.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') finish();
  });
  filter.addEventListener('change', () => open(folder));
  const row = document.createElement('div');
  row.className = 'buttons';
  row.append(button(folderOnly ? 'Choose' : q.save ? 'Save' : 'Open', finish, true), button('Cancel', () => answer({})));
  win.append(row);
  win.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') answer({});
  });
  open(q.folder || '');
  return { win, focus: folderOnly ? where : name };
}

// A list of names with a filter: the host's select-by-name dialog, and the page's own.
export function nameChooser(title, okText, names, single, highlighted, done) {
  const { win, body } = windowFrame(title, () => done(null), 'byname');
  const filter = document.createElement('input');
  filter.type = 'text';
  filter.placeholder = 'Filter';
  filter.setAttribute('aria-label', 'Filter');
  const list = document.createElement('select');
  list.multiple = !single;
  list.size = 14;
  list.style.width = '100%';
  const draw = () => {
    const f = filter.value.toLowerCase();
    const kept = new Set([...list.selectedOptions].map((o) => o.value));
    list.replaceChildren();
    names.forEach((n, i) => {
      if (f && !n.name.toLowerCase().includes(f)) return;
      const o = document.createElement('option');
      o.value = String(i);
      o.textContent = n.name;
      o.selected = kept.size ? kept.has(String(i)) : highlighted.includes(n.name);
      list.append(o);
    });
  };
  filter.addEventListener('input', draw);
  draw();
  body.append(filter, list);
  const finish = () => done([...list.selectedOptions].map((o) => names[Number(o.value)]));
  list.addEventListener('dblclick', finish);
  const row = document.createElement('div');
  row.className = 'buttons';
  row.append(button(okText || 'Select', finish, true), button('Cancel', () => done(null)));
  win.append(row);
  win.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') done(null);
    if (e.key === 'Enter') finish();
  });
  return { win, focus: filter };
}

function byName(q, answer) {
  const names = q.names.map((name) => ({ name }));
  return nameChooser(q.title || 'Select by name', q.button, names, q.single, q.highlighted || [], (chosen) =>
    answer(chosen && chosen.length ? { name: chosen[0].name } : {}));
}

// Draws the question into the overlay; returns false for the questions the view answers.
export function showQuestion(overlay, q, answer, api) {
  let shown;
  if (q.kind === 'message') shown = messageBox(q, answer);
  else if (q.kind === 'dialog') shown = dialog(q, answer);
  else if (q.kind === 'file' || q.kind === 'folder') shown = chooser(q, answer, api);
  else if (q.kind === 'byname') shown = byName(q, answer);
  else return false;
  keepFocusIn(shown.win);
  overlay.replaceChildren(shown.win);
  overlay.hidden = false;
  if (shown.focus) shown.focus.focus();
  return true;
}

// The window on screen is modal: Tab and Shift+Tab go round its own controls and never behind it.
function keepFocusIn(win) {
  win.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab') return;
    const order = [...win.querySelectorAll('button, input, select, textarea, [tabindex]')].filter(
      (el) => !el.disabled && el.tabIndex >= 0 && el.offsetParent !== null);
    if (!order.length) return;
    const at = order.indexOf(document.activeElement);
    const to = e.shiftKey ? (at <= 0 ? order.length - 1 : at - 1) : at < 0 || at === order.length - 1 ? 0 : at + 1;
    e.preventDefault();
    order[to].focus();
  });
}

export function showWindow(overlay, shown) {
  keepFocusIn(shown.win);
  overlay.replaceChildren(shown.win);
  overlay.hidden = false;
  if (shown.focus) shown.focus.focus();
}

export function hideOverlay(overlay) {
  overlay.hidden = true;
  overlay.replaceChildren();
}
