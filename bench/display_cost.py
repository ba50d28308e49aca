#!/usr/bin/env python3
"""What showing the screen costs the game on a virtual X screen, against the
least an SDL program can do there (bench/min_sdl.c, built here): presents a
second, CPU (on the title and in a cave), resident memory and the time to
the first frame, each as a ratio to the yardstick measured in the same run.

Usage: bench/display_cost.py [BUILD_DIR] [RUNS] [SECONDS]
Needs Xvfb, xdotool and a C compiler with SDL2 (sdl2-config)."""

import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def start_xvfb(work):
    r, w = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
         "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    display = os.read(r, 64).decode().strip()
    os.close(r)
    return xvfb, ":" + display


def run_one(cmd, env, seconds, cave):
    """First frame, CPU share on the title (and in a cave), resident memory
    and presents a second for one run of `cmd`."""
    err = tempfile.TemporaryFile(mode="w+")
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, env=env, stderr=err, stdout=subprocess.DEVNULL)
    first = None
    while time.monotonic() - t0 < 20:
        err.seek(0)
        if "first frame presented" in err.read():
            first = time.monotonic() - t0
            break
        time.sleep(0.002)
    out = {"first_ms": (first or 0) * 1000}
    time.sleep(1.0)

    def share():
        c0, w0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(seconds)
        return (cpu_seconds(p.pid) - c0) / (time.monotonic() - w0) * 100

    out["title_cpu"] = share()
    out["rss"] = rss_mb(p.pid)
    if cave:
        subprocess.run(["xdotool", "key", "space"], env=env)
        time.sleep(3.0)  # uncovering and the wait before the hero comes in
        out["cave_cpu"] = share()
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=10)
    err.seek(0)
    text = err.read()
    if os.environ.get("QZ_BENCH_DEBUG"): print(cmd, text[-400:], file=sys.stderr)
    m = re.search(r"(\d+) frames presented in ([\d.]+) s", text)
    out["presents"] = int(m.group(1)) / float(m.group(2)) if m else 0.0
    return out


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 4
    game = os.path.join(ROOT, build, "quarvel-zint") if not os.path.isabs(build) \
        else os.path.join(build, "quarvel-zint")
    work = tempfile.mkdtemp()
    yard = os.path.join(work, "min_sdl")
    flags = subprocess.run(["sdl2-config", "--cflags", "--libs"],
                           capture_output=True, text=True, check=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", yard, os.path.join(ROOT, "bench", "min_sdl.c")]
                   + flags, check=True)
    xvfb, display = start_xvfb(work)
    env = dict(os.environ, DISPLAY=display, QZ_SMOKE_REPORT="1",
               XDG_DATA_HOME=work, HOME=work)
    results = {"game": [], "min": []}
    try:
        for _ in range(runs):
            results["min"].append(run_one([yard], env, seconds, False))
            results["game"].append(run_one([game], env, seconds, True))
    finally:
        xvfb.terminate()

    def line(name, key, unit, ratio_to=None):
        g = [r[key] for r in results["game"]]
        text = f"{name}: min {min(g):.1f} median {statistics.median(g):.1f} {unit}"
        if ratio_to:
            q = [r[key] / m[ratio_to] if m[ratio_to] else 0
                 for r, m in zip(results["game"], results["min"])]
            mm = [m[ratio_to] for m in results["min"]]
            text += (f" (yardstick median {statistics.median(mm):.1f}; "
                     f"ratio min {min(q):.2f} median {statistics.median(q):.2f})")
        print(text)

    line("presents a second", "presents", "/s", "presents")
    line("CPU on the title", "title_cpu", "% of a core", "title_cpu")
    line("CPU in a cave", "cave_cpu", "% of a core", "title_cpu")
    line("resident memory", "rss", "MB", "rss")
    line("first frame", "first_ms", "ms", "first_ms")
    over = [r["title_cpu"] - m["title_cpu"] for r, m in zip(results["game"], results["min"])]
    over_cave = [r["cave_cpu"] - m["title_cpu"] for r, m in zip(results["game"], results["min"])]
    print(f"CPU beyond the yardstick: title median {statistics.median(over):.1f}, "
          f"cave median {statistics.median(over_cave):.1f} % of a core")


if __name__ == "__main__":
    main()
