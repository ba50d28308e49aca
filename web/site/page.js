// The page: shows the game's frames, hands it keys, the mouse and pads,
// plays its sound, keeps its files in the browser's storage and lets the
// player bring files in and take them out. The game itself runs in
// worker.js; the two meet in the shared buffers of buffers.js.
import { AUDIO_SAMPLES, C, EV, H, INBOX_BYTES, IN_EVENTS, W } from './buffers.js';

// What the player may bring in: the game's own file kinds.
const KINDS = { epi: '', lev: '', map: '', rec: '' };
const DB_NAME = 'quarvel-zint';

const $ = (id) => document.getElementById(id);

// KeyboardEvent.code to the Windows virtual-key codes the game speaks.
const KEYS = (() => {
  const k = {
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
    Space: 0x20, Enter: 0x0d, NumpadEnter: 0x0d, Escape: 0x1b, Backspace: 0x08,
    Tab: 0x09, ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11,
    ControlRight: 0x11, AltLeft: 0x12, AltRight: 0x12, Pause: 0x13,
    Insert: 0x2d, Delete: 0x2e, Home: 0x24, End: 0x23, PageUp: 0x21, PageDown: 0x22,
    Minus: 0xbd, Equal: 0xbb, BracketLeft: 0xdb, BracketRight: 0xdd,
    Semicolon: 0xba, Quote: 0xde, Backquote: 0xc0, Backslash: 0xdc, Comma: 0xbc,
    Period: 0xbe, Slash: 0xbf, NumpadAdd: 0x6b, NumpadSubtract: 0x6d,
    NumpadMultiply: 0x6a, NumpadDivide: 0x6f, NumpadDecimal: 0x6e,
  };
  for (let i = 0; i < 26; ++i) k['Key' + String.fromCharCode(65 + i)] = 0x41 + i;
  for (let i = 0; i < 10; ++i) { k['Digit' + i] = 0x30 + i; k['Numpad' + i] = 0x60 + i; }
  for (let i = 1; i <= 12; ++i) k['F' + i] = 0x6f + i;
  return k;
})();

function say(text, isError = true) {
  const box = $('message');
  box.textContent = text;
  box.hidden = !text;
  box.classList.toggle('error', isError);
}

// --- what the browser must have ---------------------------------------------

async function isolated() {
  if (globalThis.crossOriginIsolated) return true;
  // A host that sends no isolation headers: our service worker adds them,
  // and the page comes back once through it.
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return false;
  const reg = await navigator.serviceWorker.register('sw.js');
  if (navigator.serviceWorker.controller && sessionStorage.getItem('qz-reloaded')) return false;
  await navigator.serviceWorker.ready;
  sessionStorage.setItem('qz-reloaded', '1');
  if (reg.active) location.reload();
  return new Promise(() => {});  // the reload takes over
}

function missing() {
  if (typeof WebAssembly !== 'object') return 'WebAssembly';
  if (typeof SharedArrayBuffer !== 'function') return 'SharedArrayBuffer';
  if (typeof Atomics !== 'object' || typeof Worker !== 'function') return 'Web Workers with Atomics';
  return '';
}

// --- the browser's storage: one record per file -------------------------------

function openStore() {
  return new Promise((resolve, reject) => {
    const req = indexedDB.open(DB_NAME, 1);
    req.onupgradeneeded = () => req.result.createObjectStore('files');
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

function readAll(db) {
  return new Promise((resolve, reject) => {
    const files = [];
    const tx = db.transaction('files', 'readonly');
    tx.objectStore('files').openCursor().onsuccess = (e) => {
      const cursor = e.target.result;
      if (!cursor) return;
      files.push([cursor.key, new Uint8Array(cursor.value)]);
      cursor.continue();
    };
    tx.oncomplete = () => resolve(files);
    tx.onerror = () => reject(tx.error);
  });
}

// One change the game made, in one transaction: a rename (the last step of
// every save) takes the new file in and the temporary one out together.
function store(db, change) {
  const tx = db.transaction('files', 'readwrite');
  const files = tx.objectStore('files');
  if (change.op === 'put') files.put(change.data.slice(), change.path);
  if (change.op === 'rename') {
    files.put(change.data.slice(), change.path);
    files.delete(change.from);
  }
  if (change.op === 'delete') files.delete(change.path);
  return new Promise((resolve) => {
    tx.oncomplete = resolve;
    tx.onerror = () => { notice('The browser refused to store ' + change.path.slice(6) + ': it is kept only until the page is closed.'); resolve(); };
  });
}

// --- the game --------------------------------------------------------------

class Game {
  constructor() {
    this.control = new SharedArrayBuffer(64 * 4);
    this.frame = new SharedArrayBuffer(W * H * 2);
    this.input = new SharedArrayBuffer(IN_EVENTS * 4 * 4);
    this.audio = new SharedArrayBuffer(AUDIO_SAMPLES * 4);
    this.inbox = new SharedArrayBuffer(INBOX_BYTES);
    this.ctl = new Int32Array(this.control);
    this.pixels = new Uint16Array(this.frame);
    this.events = new Int32Array(this.input);
    this.files = new Map();  // what is stored, path -> bytes
    this.incoming = [];      // files waiting for the inbox
    this.shown = -1;
    this.pads = new Map();
  }

  send(type, a = 0, b = 0, c = 0) {
    const write = Atomics.load(this.ctl, C.IN_WRITE);
    if (write - Atomics.load(this.ctl, C.IN_READ) >= IN_EVENTS) return;  // full: dropped
    this.events.set([type, a, b, c], (write % IN_EVENTS) * 4);
    Atomics.store(this.ctl, C.IN_WRITE, write + 1);
  }

  async start(db) {
    this.db = db;
    for (const [path, data] of db ? await readAll(db) : []) this.files.set(path, data);
    this.worker = new Worker('worker.js', { type: 'module' });
    this.worker.onmessage = ({ data }) => this.fromWorker(data);
    this.worker.onerror = (e) => say('The game could not start: ' + e.message);
    const started = performance.now();
    this.firstFrame = new Promise((resolve) => { this.onFirstFrame = resolve; });
    // From the page's opening (performance.now()'s zero) and from the
    // worker's start, for the note on how long the page takes.
    this.firstFrame.then(() => {
      this.firstFrameAt = performance.now();
      this.firstFrameMs = this.firstFrameAt - started;
    });
    this.worker.postMessage({
      control: this.control, frame: this.frame, input: this.input,
      audio: this.audio, inbox: this.inbox, files: [...this.files],
    });
  }

  fromWorker(m) {
    if (m.type === 'file') {
      const c = m.change;
      if (c.op === 'put' || c.op === 'rename') this.files.set(c.path, c.data.slice());
      if (c.op === 'rename' || c.op === 'delete') this.files.delete(c.op === 'rename' ? c.from : c.path);
      if (this.db) store(this.db, c).then(() => showFiles(this));
      else showFiles(this);
    } else if (m.type === 'log') {
      console.log('quarvel-zint:', m.line);
    } else if (m.type === 'exit') {
      say('The game has ended. Reload the page to play again.', false);
    } else if (m.type === 'crash') {
      say('The game stopped with an error: ' + m.message);
    }
  }

  // Called every animation frame.
  draw(context, image) {
    const seq = Atomics.load(this.ctl, C.FRAME_SEQ);
    if (seq !== this.shown && seq > 0) {
      const rgba = new Uint32Array(image.data.buffer);
      const px = this.pixels;
      for (let i = 0; i < W * H; ++i) {
        const p = px[i];
        const r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        rgba[i] = 0xff000000 | (((b << 3) | (b >> 2)) << 16) |
                  (((g << 2) | (g >> 4)) << 8) | ((r << 3) | (r >> 2));
      }
      context.putImageData(image, 0, 0);
      this.shown = seq;
      this.onFirstFrame();
    }
    // The game draws its next frame once this one is on screen.
    Atomics.store(this.ctl, C.FRAME_SHOWN, seq);
    this.feedInbox();
    this.pollPads();
  }

  bringIn(name, bytes) {
    this.incoming.push([name, bytes]);
    this.feedInbox();
  }

  feedInbox() {
    if (!this.incoming.length || Atomics.load(this.ctl, C.INBOX) !== 0) return;
    const [name, bytes] = this.incoming.shift();
    const encoded = new TextEncoder().encode(name);
    const box = new Uint8Array(this.inbox);
    box.set(encoded, 0);
    box.set(bytes, encoded.length);
    this.ctl[C.INBOX_NAME] = encoded.length;
    this.ctl[C.INBOX_SIZE] = bytes.length;
    Atomics.store(this.ctl, C.INBOX, 1);
    this.send(EV.FILE);
  }

  pollPads() {
    if (!navigator.getGamepads) return;
    const seen = new Set();
    for (const pad of navigator.getGamepads()) {
      if (!pad || pad.mapping !== 'standard') continue;
      seen.add(pad.index);
      let last = this.pads.get(pad.index);
      if (!last) {
        last = { buttons: [], axes: [0, 0] };
        this.pads.set(pad.index, last);
        this.send(EV.PAD_CONNECT, pad.index);
      }
      // The standard layout's buttons, in the game's order (A B X Y Back
      // Start, then the four D-pad directions).
      [0, 1, 2, 3, 8, 9, 12, 13, 14, 15].forEach((index, button) => {
        const down = !!pad.buttons[index]?.pressed;
        if (down !== !!last.buttons[button]) this.send(EV.PAD_BUTTON, pad.index, button, down ? 1 : 0);
        last.buttons[button] = down;
      });
      for (let axis = 0; axis < 2; ++axis) {
        const value = Math.round((pad.axes[axis] || 0) * 32767);
        if (Math.abs(value - last.axes[axis]) > 256) {
          this.send(EV.PAD_AXIS, pad.index, axis, value);
          last.axes[axis] = value;
        }
      }
    }
    for (const index of this.pads.keys()) {
      if (seen.has(index)) continue;
      this.pads.delete(index);
      this.send(EV.PAD_DISCONNECT, index);
    }
  }

  // Browsers start sound only after the player has pressed or clicked.
  async startSound() {
    if (this.sound) return;
    this.sound = new AudioContext({ latencyHint: 'interactive' });
    try {
      await this.sound.audioWorklet.addModule('audio.js');
      const node = new AudioWorkletNode(this.sound, 'quarvel-sound', {
        numberOfInputs: 0, outputChannelCount: [2],
        processorOptions: { control: this.control, audio: this.audio },
      });
      node.connect(this.sound.destination);
      await this.sound.resume();
      Atomics.store(this.ctl, C.AUDIO_READ, Atomics.load(this.ctl, C.AUDIO_WRITE));
      Atomics.store(this.ctl, C.AUDIO_RATE, this.sound.sampleRate);
    } catch (e) {
      console.warn('quarvel-zint: no sound:', e);
    }
  }
}

// --- the page around the picture ------------------------------------------

function fitCanvas() {
  const canvas = $('screen');
  const box = $('stage').getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  // The largest whole number of device pixels per game pixel that fits.
  const scale = Math.max(1, Math.floor(Math.min(box.width * ratio / W, box.height * ratio / H)));
  canvas.style.width = (W * scale) / ratio + 'px';
  canvas.style.height = (H * scale) / ratio + 'px';
}

function showFiles(game) {
  const list = $('files');
  list.textContent = '';
  const names = [...game.files.keys()]
    .filter((p) => p.startsWith('/data/') && !p.split('/').pop().startsWith('.'))
    .sort();
  $('files-none').hidden = names.length > 0;
  for (const path of names) {
    const item = document.createElement('li');
    const link = document.createElement('a');
    const name = path.slice('/data/'.length);
    link.textContent = name;
    link.href = '#';
    link.title = 'Download ' + name;
    link.onclick = (e) => {
      e.preventDefault();
      const url = URL.createObjectURL(new Blob([game.files.get(path)]));
      const a = document.createElement('a');
      a.href = url;
      a.download = name.split('/').pop();
      a.click();
      setTimeout(() => URL.revokeObjectURL(url), 1000);
    };
    item.append(link);
    list.append(item);
  }
}

// A word at the foot of the picture that goes by itself.
let noticeTimer = 0;
function notice(text) {
  say(text, false);
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => say(''), 4000);
}

async function bringFiles(game, fileList) {
  for (const file of fileList) {
    const ext = file.name.split('.').pop().toLowerCase();
    const name = file.name.replace(/^.*[\\/]/, '');
    if (!(ext in KINDS) || name.startsWith('.')) {
      notice(file.name + ': the game opens .EPI, .LEV, .MAP and .rec files.');
      continue;
    }
    if (file.size > INBOX_BYTES - 256) {
      notice(file.name + ': too large for a game file.');
      continue;
    }
    game.bringIn(KINDS[ext] + name, new Uint8Array(await file.arrayBuffer()));
    notice(name + ' is in the game\'s folder.');
  }
}

function wireInput(game) {
  const canvas = $('screen');
  const held = new Set();  // keys down, let go should the page lose the keyboard
  const keyHandler = (down) => (e) => {
    const vk = KEYS[e.code];
    // The browser keeps its own shortcuts (Ctrl or Cmd with a key).
    if (vk === undefined || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    game.startSound();
    if (!down) {
      held.delete(vk);
      game.send(EV.KEY_UP, vk);
      return;
    }
    held.add(vk);
    game.send(EV.KEY_DOWN, vk, e.repeat ? 1 : 0);
    const ch = e.key.length === 1 ? e.key.codePointAt(0) : 0;
    if (ch > 0 && ch < 256 && !e.altKey) game.send(EV.CHAR, ch);
  };
  window.addEventListener('keydown', keyHandler(true));
  window.addEventListener('keyup', keyHandler(false));
  const mouse = (e) => {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) / r.width) * W);
    const y = Math.floor(((e.clientY - r.top) / r.height) * H);
    const buttons = (e.buttons & 1 ? 1 : 0) | (e.buttons & 2 ? 2 : 0) | (e.shiftKey ? 4 : 0);
    return { x, y, buttons };
  };
  canvas.addEventListener('mousemove', (e) => {
    const m = mouse(e);
    game.send(EV.MOUSE_MOVE, m.x, m.y, m.buttons);
  });
  const button = (e) => {
    e.preventDefault();
    game.startSound();
    const m = mouse(e);
    game.send(EV.MOUSE_MOVE, m.x, m.y, m.buttons);
    game.send(EV.MOUSE_BUTTON, m.buttons & 3);
  };
  canvas.addEventListener('mousedown', button);
  window.addEventListener('mouseup', (e) => { if (e.target === canvas) button(e); else game.send(EV.MOUSE_BUTTON, 0); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // A hidden tab is a display lost: the game stands paused until it is back.
  document.addEventListener('visibilitychange', () => game.send(EV.VISIBLE, document.hidden ? 0 : 1));
  // Losing the keyboard is the desktop window's focus loss: a cave pauses.
  window.addEventListener('blur', () => {
    for (const vk of held) game.send(EV.KEY_UP, vk);
    held.clear();
    game.send(EV.FOCUS, 0);
  });
  window.addEventListener('focus', () => game.send(EV.FOCUS, 1));

  $('fullscreen').onclick = async () => {
    game.startSound();
    await $('stage').requestFullscreen?.();
    // In full screen, Esc belongs to the game as far as the browser lets it.
    navigator.keyboard?.lock?.(['Escape']).catch(() => {});
  };
  $('pick').onclick = () => $('picker').click();
  $('picker').onchange = (e) => { bringFiles(game, e.target.files); e.target.value = ''; };
  document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
  document.addEventListener('dragleave', (e) => { if (!e.relatedTarget) document.body.classList.remove('dragging'); });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    bringFiles(game, e.dataTransfer.files);
  });
}

async function main() {
  // Isolation first: without it a browser hides SharedArrayBuffer.
  let problem = '';
  if (typeof WebAssembly !== 'object') {
    problem = 'This browser has no WebAssembly, which the game needs. A current Firefox, Chrome or Safari has it.';
  } else if (!(await Promise.race([isolated().catch(() => false),
                                   new Promise((ok) => setTimeout(() => ok(false), 5000))]))) {
    problem = 'This page needs SharedArrayBuffer, which the browser gives only to a page sent with ' +
      'the cross-origin isolation headers, or over https through the page\'s service worker. ' +
      'See the README on serving the site.';
  } else if (missing()) {
    problem = `This browser has no ${missing()}, which the game needs. A current Firefox, Chrome or Safari has it.`;
  }
  if (problem) {
    say(problem);
    $('screen').hidden = true;
    return;
  }
  const game = new Game();
  window.quarvel = game;  // for the page tests
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(W, H);
  fitCanvas();
  new ResizeObserver(fitCanvas).observe($('stage'));
  wireInput(game);
  let db;
  try {
    db = await openStore();
    navigator.storage?.persist?.();
  } catch (e) {
    notice('The browser keeps no files for this page: scores and saves last until it is closed.');
    db = null;
  }
  await game.start(db);
  showFiles(game);
  const frame = () => {
    game.draw(context, image);
    const hidden = Atomics.load(game.ctl, C.CURSOR) === 0;
    canvas.classList.toggle('no-pointer', hidden);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  canvas.focus();
}

main();
