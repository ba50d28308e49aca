// The game's worker: runs quarvel-zint.wasm on one thread, on the real
// clock, and speaks to the page through the shared buffers it was handed
// (buffers.js). Files live in memory here; every change is
// posted to the page, which keeps them in the browser's storage.
import { C, EV, IN_EVENTS } from './buffers.js';
import { ExitStatus, MemoryFiles, makeWasi } from './wasi.js';

let memory = null;

self.onmessage = async ({ data: init }) => {
  const ctl = new Int32Array(init.control);
  const frame = new Uint16Array(init.frame);
  const input = new Int32Array(init.input);
  const audio = new Float32Array(init.audio);
  const inbox = new Uint8Array(init.inbox);

  const fs = new MemoryFiles();
  fs.mkdirs('/data');
  fs.mkdirs('/game');
  for (const [path, data] of init.files) fs.put(path, data);
  fs.onChange = (change) => self.postMessage({ type: 'file', change });

  // A file brought in by the page: into the game's folder, as the player
  // would copy it beside the desktop game.
  const arrived = [];  // paths of files brought in, for the game to take
  const takeInbox = () => {
    const nameLength = ctl[C.INBOX_NAME];
    const size = ctl[C.INBOX_SIZE];
    const name = new TextDecoder().decode(inbox.slice(0, nameLength));
    const path = '/data/' + name;
    fs.put(path, inbox.slice(nameLength, nameLength + size));
    Atomics.store(ctl, C.INBOX, 0);
    arrived.push(new TextEncoder().encode(path));
    self.postMessage({ type: 'file', change: { op: 'put', path, data: fs.nodes.get(path).data } });
  };

  const qz = {
    now: () => performance.now(),
    utc_ms: () => Date.now(),
    wait: (ms) => { Atomics.wait(ctl, C.SLEEP, 0, ms); },
    poll: (ptr) => {
      for (;;) {
        const read = Atomics.load(ctl, C.IN_READ);
        if (read === Atomics.load(ctl, C.IN_WRITE)) return 0;
        const at = (read % IN_EVENTS) * 4;
        const event = input.subarray(at, at + 4);
        Atomics.store(ctl, C.IN_READ, read + 1);
        const out = new Int32Array(memory.buffer, ptr, 4);
        if (event[0] === EV.FILE) {
          takeInbox();
          out.set([EV.FILE_ARRIVED, 0, 0, 0]);
          return 1;
        }
        out.set(event);
        return 1;
      }
    },
    present: (ptr, pitch) => {
      const rows = new Uint16Array(memory.buffer, ptr, (pitch / 2) * 240);
      for (let y = 0; y < 240; ++y)
        frame.set(rows.subarray(y * (pitch / 2), y * (pitch / 2) + 320), y * 320);
      Atomics.add(ctl, C.FRAME_SEQ, 1);
    },
    frame_due: () => (Atomics.load(ctl, C.FRAME_SHOWN) === Atomics.load(ctl, C.FRAME_SEQ) ? 1 : 0),
    cursor: (shown) => { Atomics.store(ctl, C.CURSOR, shown); },
    arrived: (ptr, capacity) => {
      const path = arrived.shift();
      if (!path || path.length > capacity) return 0;
      new Uint8Array(memory.buffer, ptr, path.length).set(path);
      return path.length;
    },
    audio_rate: () => Atomics.load(ctl, C.AUDIO_RATE),
    audio_space: () =>
      audio.length - ((Atomics.load(ctl, C.AUDIO_WRITE) - Atomics.load(ctl, C.AUDIO_READ)) | 0),
    audio_push: (ptr, count) => {
      const samples = new Float32Array(memory.buffer, ptr, count);
      let write = Atomics.load(ctl, C.AUDIO_WRITE);
      // The counts run on through 32-bit wrap-around: the ring's length is
      // a power of two, so a masked count finds the same place.
      const mask = audio.length - 1;
      for (let i = 0; i < count; ++i, write = (write + 1) | 0) audio[write & mask] = samples[i];
      Atomics.store(ctl, C.AUDIO_WRITE, write);
    },
  };

  const log = (line) => self.postMessage({ type: 'log', line });
  const wasi = makeWasi(fs, () => memory, { stdout: log, stderr: log });
  try {
    const module = await WebAssembly.compileStreaming(fetch('quarvel-zint.wasm'));
    const instance = await WebAssembly.instantiate(module, { qz, wasi_snapshot_preview1: wasi });
    memory = instance.exports.memory;
    self.postMessage({ type: 'started' });
    instance.exports._start();
    self.postMessage({ type: 'exit', code: 0 });
  } catch (e) {
    if (e instanceof ExitStatus) self.postMessage({ type: 'exit', code: e.code });
    else self.postMessage({ type: 'crash', message: String(e && e.stack || e) });
  }
};
