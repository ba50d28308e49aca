// The few WASI calls the game makes, over a file tree kept in memory. The
// page loads the tree from the browser's storage before the game starts and
// is told of every change (onChange), which it stores the same way: a file
// written whole is stored whole, and a rename (how the game finishes every
// save) is one step, so a save is kept entirely or not at all.

const ERRNO = {
  SUCCESS: 0, ACCES: 2, BADF: 8, EXIST: 20, INVAL: 28, IO: 29, ISDIR: 31,
  NOENT: 44, NOSYS: 52, NOTDIR: 54, NOTEMPTY: 55, SPIPE: 70,
};
const FILETYPE = { CHAR: 2, DIR: 3, FILE: 4 };
const OFLAGS = { CREAT: 1, DIRECTORY: 2, EXCL: 4, TRUNC: 8 };
const FDFLAGS_APPEND = 1;
const ROOT_FD = 3;

export class ExitStatus {
  constructor(code) { this.code = code; }
}

// The file tree: absolute paths to { data } (files) or { dir: true }.
export class MemoryFiles {
  constructor() {
    this.nodes = new Map([['/', { dir: true, ino: 1 }]]);
    this.nextIno = 2;
    this.onChange = () => {};
  }
  mkdirs(path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += '/' + part;
      if (!this.nodes.has(at)) this.nodes.set(at, { dir: true, ino: this.nextIno++ });
    }
  }
  // A file put in from outside (storage, a dropped file); not reported back.
  put(path, data) {
    this.mkdirs(parent(path));
    this.nodes.set(path, { data: new Uint8Array(data), ino: this.nextIno++, mtime: Date.now() });
  }
  files(under) {
    const out = [];
    for (const [path, node] of this.nodes)
      if (!node.dir && path.startsWith(under)) out.push([path, node.data]);
    return out;
  }
}

function parent(path) {
  const i = path.lastIndexOf('/');
  return i <= 0 ? '/' : path.slice(0, i);
}

function normalise(base, rel) {
  const parts = [];
  for (const p of (rel.startsWith('/') ? rel : base + '/' + rel).split('/')) {
    if (p === '' || p === '.') continue;
    if (p === '..') parts.pop(); else parts.push(p);
  }
  return '/' + parts.join('/');
}

export function makeWasi(fs, getMemory, { stdout, stderr }) {
  const fds = new Map();  // fd -> { path, node, pos, append, dirty, dir }
  fds.set(ROOT_FD, { path: '/', dir: true });
  let nextFd = 4;
  const decoder = new TextDecoder();
  const lineOut = [stdout, stderr];
  const pending = ['', ''];

  const view = () => new DataView(getMemory().buffer);
  const bytes = () => new Uint8Array(getMemory().buffer);
  const str = (ptr, len) => decoder.decode(bytes().slice(ptr, ptr + len));
  const pathOf = (fd, ptr, len) => {
    const d = fds.get(fd);
    if (!d || !d.dir) return null;
    return normalise(d.path, str(ptr, len));
  };
  const writeStat = (ptr, node) => {
    const v = view();
    for (let i = 0; i < 64; i += 8) v.setBigUint64(ptr + i, 0n, true);
    v.setBigUint64(ptr + 8, BigInt(node.ino || 0), true);
    v.setUint8(ptr + 16, node.dir ? FILETYPE.DIR : FILETYPE.FILE);
    v.setBigUint64(ptr + 24, 1n, true);
    v.setBigUint64(ptr + 32, BigInt(node.dir ? 0 : node.data.length), true);
    const t = BigInt(Math.floor((node.mtime || 0) * 1e6));
    v.setBigUint64(ptr + 40, t, true);
    v.setBigUint64(ptr + 48, t, true);
    v.setBigUint64(ptr + 56, t, true);
  };
  const iovs = (ptr, count) => {
    const v = view();
    const out = [];
    for (let i = 0; i < count; ++i)
      out.push([v.getUint32(ptr + i * 8, true), v.getUint32(ptr + i * 8 + 4, true)]);
    return out;
  };
  const flushFile = (d) => {
    if (!d.dirty) return;
    d.dirty = false;
    d.node.mtime = Date.now();
    if (fs.nodes.get(d.path) === d.node) fs.onChange({ op: 'put', path: d.path, data: d.node.data });
  };

  const wasi = {
    clock_time_get(id, _precision, out) {
      const ms = id === 0 ? Date.now() : performance.now();
      view().setBigUint64(out, BigInt(Math.floor(ms * 1e6)), true);
      return ERRNO.SUCCESS;
    },
    fd_prestat_get(fd, out) {
      if (fd !== ROOT_FD) return ERRNO.BADF;
      view().setUint8(out, 0);
      view().setUint32(out + 4, 1, true);
      return ERRNO.SUCCESS;
    },
    fd_prestat_dir_name(fd, ptr, len) {
      if (fd !== ROOT_FD || len < 1) return ERRNO.BADF;
      bytes()[ptr] = 47;  // "/"
      return ERRNO.SUCCESS;
    },
    fd_fdstat_get(fd, out) {
      const v = view();
      let type = FILETYPE.CHAR;
      if (fd > 2) {
        const d = fds.get(fd);
        if (!d) return ERRNO.BADF;
        type = d.dir ? FILETYPE.DIR : FILETYPE.FILE;
      }
      v.setUint8(out, type);
      v.setUint16(out + 2, 0, true);
      v.setBigUint64(out + 8, 0xffffffffffffffffn, true);
      v.setBigUint64(out + 16, 0xffffffffffffffffn, true);
      return ERRNO.SUCCESS;
    },
    fd_fdstat_set_flags() { return ERRNO.SUCCESS; },
    fd_filestat_get(fd, out) {
      const d = fds.get(fd);
      if (!d) return ERRNO.BADF;
      writeStat(out, d.dir ? fs.nodes.get(d.path) || { dir: true } : d.node);
      return ERRNO.SUCCESS;
    },
    path_filestat_get(fd, _flags, ptr, len, out) {
      const path = pathOf(fd, ptr, len);
      if (path === null) return ERRNO.BADF;
      const node = fs.nodes.get(path);
      if (!node) return ERRNO.NOENT;
      writeStat(out, node);
      return ERRNO.SUCCESS;
    },
    path_open(fd, _dirflags, ptr, len, oflags, _rb, _ri, fdflags, out) {
      const path = pathOf(fd, ptr, len);
      if (path === null) return ERRNO.BADF;
      let node = fs.nodes.get(path);
      if (node && (oflags & OFLAGS.EXCL) && (oflags & OFLAGS.CREAT)) return ERRNO.EXIST;
      if (!node) {
        if (!(oflags & OFLAGS.CREAT)) return ERRNO.NOENT;
        const dir = fs.nodes.get(parent(path));
        if (!dir) return ERRNO.NOENT;
        if (!dir.dir) return ERRNO.NOTDIR;
        node = { data: new Uint8Array(0), ino: fs.nextIno++, mtime: Date.now() };
        fs.nodes.set(path, node);
      }
      if ((oflags & OFLAGS.DIRECTORY) && !node.dir) return ERRNO.NOTDIR;
      const d = node.dir ? { path, dir: true }
                         : { path, node, pos: 0, append: (fdflags & FDFLAGS_APPEND) !== 0 };
      if (!node.dir && (oflags & OFLAGS.TRUNC)) {
        node.data = new Uint8Array(0);
        d.dirty = true;
      }
      if ((oflags & OFLAGS.CREAT) && !node.dir) d.dirty = true;
      const n = nextFd++;
      fds.set(n, d);
      view().setUint32(out, n, true);
      return ERRNO.SUCCESS;
    },
    fd_close(fd) {
      const d = fds.get(fd);
      if (!d || fd === ROOT_FD) return ERRNO.BADF;
      if (!d.dir) flushFile(d);
      fds.delete(fd);
      return ERRNO.SUCCESS;
    },
    fd_sync(fd) {
      const d = fds.get(fd);
      if (!d) return ERRNO.BADF;
      return ERRNO.SUCCESS;
    },
    fd_seek(fd, offset, whence, out) {
      const d = fds.get(fd);
      if (!d) return ERRNO.BADF;
      if (d.dir || fd <= 2) return ERRNO.SPIPE;
      const base = whence === 0 ? 0 : whence === 1 ? d.pos : d.node.data.length;
      const pos = base + Number(offset);
      if (pos < 0) return ERRNO.INVAL;
      d.pos = pos;
      view().setBigUint64(out, BigInt(pos), true);
      return ERRNO.SUCCESS;
    },
    fd_read(fd, iov, count, out) {
      const d = fds.get(fd);
      if (fd === 0) { view().setUint32(out, 0, true); return ERRNO.SUCCESS; }
      if (!d) return ERRNO.BADF;
      if (d.dir) return ERRNO.ISDIR;
      let total = 0;
      const mem = bytes();
      for (const [buf, len] of iovs(iov, count)) {
        const chunk = d.node.data.subarray(d.pos, d.pos + len);
        mem.set(chunk, buf);
        d.pos += chunk.length;
        total += chunk.length;
        if (chunk.length < len) break;
      }
      view().setUint32(out, total, true);
      return ERRNO.SUCCESS;
    },
    fd_write(fd, iov, count, out) {
      let total = 0;
      const mem = bytes();
      if (fd === 1 || fd === 2) {
        for (const [buf, len] of iovs(iov, count)) {
          pending[fd - 1] += decoder.decode(mem.slice(buf, buf + len));
          total += len;
        }
        const lines = pending[fd - 1].split('\n');
        pending[fd - 1] = lines.pop();
        for (const line of lines) lineOut[fd - 1](line);
        view().setUint32(out, total, true);
        return ERRNO.SUCCESS;
      }
      const d = fds.get(fd);
      if (!d) return ERRNO.BADF;
      if (d.dir) return ERRNO.ISDIR;
      for (const [buf, len] of iovs(iov, count)) {
        if (d.append) d.pos = d.node.data.length;
        const end = d.pos + len;
        if (end > d.node.data.length) {
          const grown = new Uint8Array(end);
          grown.set(d.node.data);
          d.node.data = grown;
        }
        d.node.data.set(mem.subarray(buf, buf + len), d.pos);
        d.pos = end;
        total += len;
      }
      d.dirty = true;
      view().setUint32(out, total, true);
      return ERRNO.SUCCESS;
    },
    fd_readdir(fd, buf, bufLen, cookie, out) {
      const d = fds.get(fd);
      if (!d) return ERRNO.BADF;
      if (!d.dir) return ERRNO.NOTDIR;
      const prefix = d.path === '/' ? '/' : d.path + '/';
      const names = [];
      for (const [path, node] of fs.nodes) {
        if (path === '/' || !path.startsWith(prefix)) continue;
        const name = path.slice(prefix.length);
        if (!name.includes('/')) names.push([name, node]);
      }
      names.sort((a, b) => (a[0] < b[0] ? -1 : 1));
      const v = view();
      const mem = bytes();
      const encoder = new TextEncoder();
      let used = 0;
      for (let i = Number(cookie); i < names.length && used < bufLen; ++i) {
        const [name, node] = names[i];
        const encoded = encoder.encode(name);
        const entry = new Uint8Array(24 + encoded.length);
        const ev = new DataView(entry.buffer);
        ev.setBigUint64(0, BigInt(i + 1), true);
        ev.setBigUint64(8, BigInt(node.ino || 0), true);
        ev.setUint32(16, encoded.length, true);
        ev.setUint8(20, node.dir ? FILETYPE.DIR : FILETYPE.FILE);
        entry.set(encoded, 24);
        const take = Math.min(entry.length, bufLen - used);
        mem.set(entry.subarray(0, take), buf + used);
        used += take;
      }
      v.setUint32(out, used, true);
      return ERRNO.SUCCESS;
    },
    path_create_directory(fd, ptr, len) {
      const path = pathOf(fd, ptr, len);
      if (path === null) return ERRNO.BADF;
      if (fs.nodes.has(path)) return ERRNO.EXIST;
      if (!fs.nodes.get(parent(path))?.dir) return ERRNO.NOENT;
      fs.nodes.set(path, { dir: true, ino: fs.nextIno++ });
      fs.onChange({ op: 'mkdir', path });
      return ERRNO.SUCCESS;
    },
    path_rename(fd, ptr, len, fd2, ptr2, len2) {
      const from = pathOf(fd, ptr, len);
      const to = pathOf(fd2, ptr2, len2);
      if (from === null || to === null) return ERRNO.BADF;
      const node = fs.nodes.get(from);
      if (!node) return ERRNO.NOENT;
      if (node.dir) return ERRNO.ACCES;  // the game renames only files
      if (fs.nodes.get(to)?.dir) return ERRNO.ISDIR;
      if (!fs.nodes.get(parent(to))?.dir) return ERRNO.NOENT;
      for (const d of fds.values()) if (d.node === node) flushFile(d);
      fs.nodes.delete(from);
      fs.nodes.set(to, node);
      fs.onChange({ op: 'rename', from, path: to, data: node.data });
      return ERRNO.SUCCESS;
    },
    path_unlink_file(fd, ptr, len) {
      const path = pathOf(fd, ptr, len);
      if (path === null) return ERRNO.BADF;
      const node = fs.nodes.get(path);
      if (!node) return ERRNO.NOENT;
      if (node.dir) return ERRNO.ISDIR;
      fs.nodes.delete(path);
      fs.onChange({ op: 'delete', path });
      return ERRNO.SUCCESS;
    },
    path_readlink() { return ERRNO.INVAL; },
    poll_oneoff(inPtr, outPtr, count, outCount) {
      // Only clocks are waited for (a sleep): wait the longest of them.
      const v = view();
      let ms = 0;
      for (let i = 0; i < count; ++i) {
        const s = inPtr + i * 48;
        if (v.getUint8(s + 8) === 0)
          ms = Math.max(ms, Number(v.getBigUint64(s + 24, true)) / 1e6);
      }
      if (ms > 0) Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
      for (let i = 0; i < count; ++i) {
        const e = outPtr + i * 32;
        v.setBigUint64(e, v.getBigUint64(inPtr + i * 48, true), true);
        v.setUint16(e + 8, 0, true);
        v.setUint8(e + 10, 0);
      }
      v.setUint32(outCount, count, true);
      return ERRNO.SUCCESS;
    },
    proc_exit(code) { throw new ExitStatus(code); },
  };
  return wasi;
}
