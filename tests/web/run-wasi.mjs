// Runs a WASI program (the WebAssembly quarvel-tool) under node's own WASI,
// with every path reachable as a native program reaches it.
//   node tests/web/run-wasi.mjs PROGRAM.wasm ARGS...
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import process from 'node:process';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: ['quarvel-tool', ...args],
  env: {},
  // WASI's C library gives a path to the preopened folder with the longest
  // matching name, "/" and "." counting alike (the later wins): each folder
  // of / under its own name serves absolute paths, "." the relative ones.
  preopens: {
    ...Object.fromEntries(readdirSync('/', { withFileTypes: true })
      .filter((d) => d.isDirectory()).map((d) => [join('/', d.name), join('/', d.name)])),
    '.': process.cwd(),
  },
  returnOnExit: true,
});
const module = await WebAssembly.compile(readFileSync(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
