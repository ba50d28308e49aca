// What the page (page.js), the game's worker (worker.js) and the sound
// worklet (audio.js) share: the layout of their shared buffers.
//   control  Int32Array words (C)
//   frame    the 320x240 RGB565 picture the game presented last
//   input    a ring of IN_EVENTS 4-word events from the page to the game
//   audio    a ring of AUDIO_SAMPLES mono samples from the game's mixer
//   inbox    one file on its way into the game's folder
export const C = {
  FRAME_SEQ: 0, FRAME_SHOWN: 1, IN_WRITE: 2, IN_READ: 3, AUDIO_WRITE: 4,
  AUDIO_READ: 5, AUDIO_RATE: 6, SLEEP: 7, CURSOR: 8, INBOX: 9,
  INBOX_NAME: 10, INBOX_SIZE: 11,
};
export const W = 320;
export const H = 240;
export const IN_EVENTS = 1024;
export const AUDIO_SAMPLES = 16384;  // a power of two (see audio.js)
export const INBOX_BYTES = 1 << 20;
// The events of the input ring, as src/platform/web_host.cpp reads them.
// FILE is the page's word to the worker (a file waits in the inbox); the
// worker hands the game FILE_ARRIVED in its stead.
export const EV = {
  KEY_DOWN: 1, KEY_UP: 2, CHAR: 3, MOUSE_MOVE: 4, MOUSE_BUTTON: 5, VISIBLE: 6,
  PAD_CONNECT: 7, PAD_BUTTON: 8, PAD_AXIS: 9, PAD_DISCONNECT: 11,
  FILE_ARRIVED: 12, FOCUS: 13, FILE: 100,
};
