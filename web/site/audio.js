// The sound worklet: plays what the game's own mixer wrote into the shared
// ring (worker.js), and silence when the game falls behind.
import { C } from './buffers.js';

const { AUDIO_WRITE, AUDIO_READ } = C;

class QuarvelSound extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.ctl = new Int32Array(options.processorOptions.control);
    this.ring = new Float32Array(options.processorOptions.audio);
  }
  process(_inputs, outputs) {
    const out = outputs[0][0];
    let read = Atomics.load(this.ctl, AUDIO_READ);
    const have = (Atomics.load(this.ctl, AUDIO_WRITE) - read) | 0;  // wraps as the counts do
    const n = Math.min(have, out.length);
    const mask = this.ring.length - 1;
    for (let i = 0; i < n; ++i, read = (read + 1) | 0) out[i] = this.ring[read & mask];
    out.fill(0, n);
    Atomics.store(this.ctl, AUDIO_READ, read);
    for (let c = 1; c < outputs[0].length; ++c) outputs[0][c].set(out);
    return true;
  }
}
registerProcessor('quarvel-sound', QuarvelSound);
