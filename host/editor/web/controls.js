// Controls of a window (a rollup page or a dialog) drawn from what the host's window system holds: every
// control of the window with its id, kind, text and state, nothing else. Each action is handed to `act`
// as the host plays it: {kind: "set"|"check"|"press", control, text, checked}.

// The module's button bitmaps are not given as images: each number gets a short picture of its own here,
// named after what the buttons that show it do.
const BITMAPS = {
  5004: ['Save', 'Save text file'],
  5005: ['Load', 'Load text file'],
  5008: ['Pick', 'Pick a node'],
  5010: ['Attr', 'Read-only attributes'],
  5011: ['Refresh', 'Refresh'],
  5021: ['New', 'Create'],
  5024: ['About', 'About'],
  5025: ['Edit', 'Edit the selected'],
  5026: ['Settings', 'Settings'],
  5027: ['Gravity', 'Speed by gravitation'],
  5028: ['Cameras', 'Create cameras'],
  5030: ['Linked', 'Select linked'],
  5031: ['Check', 'Check all'],
  5032: ['Refresh', 'Refresh the selected'],
  5033: ['Paths', 'Write the path list'],
  5034: ['Render', 'Render movies'],
  5040: ['Browse', 'Browse for a folder'],
};

// A spinner's step: its own, else a hundredth of the value, at least a tenth (one for whole numbers).
function spinnerStep(spinner, value) {
  if (spinner.step > 0) return spinner.step;
  if (spinner.integer) return 1;
  return Math.max(Math.abs(value) * 0.01, 0.1);
}

function clampToRange(spinner, value) {
  if (spinner.min < spinner.max) value = Math.min(spinner.max, Math.max(spinner.min, value));
  return spinner.integer ? Math.round(value) : value;
}

function formatNumber(value) {
  return String(Number(value.toPrecision(7)));
}

export function drawControls(container, view, act) {
  container.replaceChildren();
  const byId = new Map(view.controls.map((c) => [c.id, c]));
  let row = null;
  let previous = null;
  const newRow = (cls) => {
    row = document.createElement('div');
    row.className = 'row' + (cls ? ' ' + cls : '');
    container.append(row);
    return row;
  };
  for (const c of view.controls) {
    let el;
    switch (c.kind) {
      case 'static':
        // Without positions in the templates: a label that reads on from an edit ("* X text +") stays in
        // its row, any other starts one.
        if (!row || !(previous === 'edit' || previous === 'spinner') || /^[A-Za-z]/.test(c.text)) newRow();
        el = document.createElement('span');
        el.textContent = c.text;
        break;
      case 'group':
        newRow('group');
        el = document.createElement('span');
        el.textContent = c.text;
        newRow();
        break;
      case 'edit': {
        if (!row) newRow();
        el = document.createElement('input');
        el.type = 'text';
        el.value = c.text;
        el.readOnly = c.readOnly;
        const send = () => {
          if (el.value !== c.text) act({ kind: 'set', control: c.id, text: el.value });
        };
        el.addEventListener('change', send);
        // Enter takes a changed value; on an unchanged one it goes on to the window (its default button).
        el.addEventListener('keydown', (e) => {
          if (e.key === 'Enter' && el.value !== c.text) {
            e.preventDefault();
            e.stopPropagation();
            send();
          }
        });
        break;
      }
      case 'spinner': {
        if (!row) newRow();
        el = document.createElement('span');
        el.className = 'spin';
        const spinner = c.spinner;
        for (const [label, sign] of [['▲', 1], ['▼', -1]]) {
          const b = document.createElement('button');
          b.type = 'button';
          b.textContent = label;
          b.setAttribute('aria-label', sign > 0 ? 'up' : 'down');
          b.disabled = !c.enabled || !spinner;
          b.addEventListener('click', () => {
            const edit = byId.get(spinner.edit);
            const now = parseFloat(edit ? edit.text : '0') || 0;
            const next = clampToRange(spinner, now + sign * spinnerStep(spinner, now));
            act({ kind: 'set', control: spinner.edit, text: formatNumber(next) });
          });
          el.append(b);
        }
        break;
      }
      case 'check':
      case 'radio': {
        newRow();
        el = document.createElement('label');
        const box = document.createElement('input');
        box.type = c.kind === 'check' ? 'checkbox' : 'radio';
        box.checked = c.checked;
        box.disabled = !c.enabled;
        box.dataset.controlId = c.id;
        box.addEventListener('click', (e) => {
          e.preventDefault();
          act({ kind: 'check', control: c.id, checked: c.kind === 'radio' ? true : !c.checked });
        });
        el.append(box, ' ', c.text);
        break;
      }
      case 'button':
      case 'picture':
      default:
        if (!row || !(previous === 'button' || previous === 'picture')) newRow();
        el = document.createElement('button');
        el.type = 'button';
        if (c.kind === 'picture') {
          const [picture, tip] = BITMAPS[c.bitmap] || [`#${c.bitmap}`, `Bitmap ${c.bitmap}`];
          el.textContent = c.text || picture;
          el.title = tip;
          el.dataset.bitmap = c.bitmap;
        } else {
          el.textContent = c.text;
        }
        if (c.default) el.classList.add('default');
        el.addEventListener('click', () => act({ kind: 'press', control: c.id }));
        break;
    }
    el.dataset.controlId = c.id;
    el.dataset.kind = c.kind;
    if (c.kind !== 'check' && c.kind !== 'radio' && c.kind !== 'spinner' && 'disabled' in el) el.disabled = !c.enabled;
    if (!c.enabled) el.classList.add('disabled');
    row.append(el);
    previous = c.kind;
  }
}

// The control an Enter press gives: the default button, else an OK button.
export function defaultButton(view) {
  const enabled = view.controls.filter((c) => c.enabled && c.kind === 'button');
  return enabled.find((c) => c.default) || enabled.find((c) => c.id === 1) || null;
}
