// Runs a WASI program (the WebAssembly quarvel-tool) under node's own WASI,
// with the current folder and / reachable, as a native program would be.
//   node tests/web/run-wasi.mjs PROGRAM.wasm ARGS...
import { readFileSync } from 'node:fs';
import process from 'node:process';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: ['quarvel-tool', ...args],
  env: {},
  preopens: { '/': '/', '.': process.cwd() },
  returnOnExit: true,
});
const module = await WebAssembly.compile(readFileSync(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
