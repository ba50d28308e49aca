#!/usr/bin/env python3
"""Checks the solutions of the built-in caves, and finds new ones.

usage: prove.py [--build DIR] [--jobs N] [--search] [--fresh] [--seeds LIST]
                [--seconds S] [--extra CAVESEARCH-OPTIONS] EPISODE [CAVE ...]

For every cave it replays assets/episodes/<EPISODE>/<CAVE>.moves through
`quarvel-tool simulate` on the episode as the freshly built pack holds it.
A cave starts from the time of day, so --seeds (milliseconds of the day,
comma-separated, or "all" for the nine the solutions test plays) proves it
at each: the seed's own <CAVE>.<SEED>.moves where one is stored, the main
moves otherwise. With --search, a cave whose moves are missing or no longer
complete it is proven anew by `quarvel-tool prove` at that seed (which
proves time of day 0 first and follows that route where chance lets it),
and the new moves are written only once simulate confirms them: as the
main moves at seed 0, else as the seed's own. --fresh proves even where
stored moves complete, and writes nothing.
Prints one line per cave and seed: the moves, the seconds left over and the
outcome. The exit status is 0 when every cave was finished at every seed.
"""
import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CAVES = [c for c in "ABCDEFGHIJKLMNOP"] + ["X1", "X2", "X3", "X4"]

# The times of day the solutions test plays every cave at.
SEEDS = [0, 1, 3600000, 21600000, 36000000, 43200000, 54000000, 72000000, 86399999]


def tool(build, *args):
    return subprocess.run([os.path.join(build, "quarvel-tool")] + list(args),
                          capture_output=True, text=True)


def simulate(build, episode, cave, moves, seed=0):
    """Plays the moves on the cave as the built pack holds it, at the pace of
    its place in the episode (intermissions scan twice as fast)."""
    out = tool(build, "simulate", "--episode", f"*{episode}.EPI", "--cave",
               str(CAVES.index(cave) + 1), "--seed", str(seed), "--moves", moves)
    return json.loads(out.stdout)


def moves_path(folder, cave, seed):
    return os.path.join(folder, f"{cave}.moves" if seed == 0 else f"{cave}.{seed}.moves")


def read(path):
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read().strip()


def find(build, episode, cave, seed, seconds, extra):
    """A route from the solver, and how it was found (or why not). With
    --extra, cavesearch searches instead, with those options and the map's
    hints."""
    if extra:
        map_path = os.path.join(ROOT, "assets", "episodes", episode, f"{cave}.map")
        out = subprocess.run([os.path.join(build, "cavesearch"), "--map", map_path,
                              "--seed", str(seed)] + extra.split(),
                             capture_output=True, text=True)
        lines = out.stderr.strip().splitlines()
        return (out.stdout.strip() if out.returncode == 0 else ""), \
            ("cavesearch" if out.returncode == 0 else (lines[0] if lines else ""))
    seeds = "0" if seed == 0 else f"0,{seed}"
    out = tool(build, "prove", f"*{episode}.EPI", "--cave", str(CAVES.index(cave) + 1),
               "--seeds", seeds, "--seconds", str(seconds))
    lines = [json.loads(l) for l in out.stdout.splitlines() if l.strip()]
    mine = [l for l in lines if l.get("seed") == seed]
    if not mine:
        return "", out.stderr.strip()
    return mine[0].get("route", ""), mine[0].get("reason", "")


def prove(build, episode, cave, seed, search, fresh, seconds, extra):
    folder = os.path.join(ROOT, "assets", "episodes", episode)
    main_path = moves_path(folder, cave, 0)
    own_path = moves_path(folder, cave, seed)
    moves = read(own_path) or read(main_path)
    if moves and not fresh:
        result = simulate(build, episode, cave, moves, seed)
        if result["completed"]:
            return cave, seed, len(moves), result["time_left"], "ok"
    if not search and not fresh:
        return cave, seed, len(moves), 0, "NOT COMPLETED"
    moves, how = find(build, episode, cave, seed, seconds, extra)
    if not moves:
        return cave, seed, 0, 0, "NO SOLUTION: " + how
    result = simulate(build, episode, cave, moves, seed)
    if not result["completed"]:
        return cave, seed, len(moves), 0, "FOUND BUT NOT CONFIRMED"
    if not fresh:
        with open(own_path, "w") as f:
            f.write(moves + "\n")
    return cave, seed, len(moves), result["time_left"], "found by " + how


def finished(outcome):
    return outcome == "ok" or outcome.startswith("found by ")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--search", action="store_true")
    p.add_argument("--seeds", default="0", help='comma-separated, or "all"')
    p.add_argument("--seconds", type=int, default=60, help="per cave and seed")
    p.add_argument("--extra", default="", help="search with cavesearch and these options")
    p.add_argument("--fresh", action="store_true",
                   help="prove whatever is stored, write nothing")
    p.add_argument("episode")
    p.add_argument("caves", nargs="*")
    a = p.parse_args()
    caves = [c.upper() for c in a.caves] or CAVES
    folder = os.path.join(ROOT, "assets", "episodes", a.episode)
    caves = [c for c in caves if os.path.exists(os.path.join(folder, f"{c}.map"))]
    seeds = SEEDS if a.seeds == "all" else [int(x) for x in a.seeds.split(",")]
    # The pack is built from the maps: bring it up to date first.
    subprocess.run(["ninja", "-C", a.build, "quarvel-tool", "cavesearch"],
                   check=True, stdout=subprocess.DEVNULL)
    bad = 0
    with ThreadPoolExecutor(a.jobs) as pool:
        jobs = [pool.submit(prove, a.build, a.episode, c, s, a.search, a.fresh, a.seconds,
                             a.extra)
                for c in caves for s in seeds]
        for j in jobs:
            cave, seed, n, left, outcome = j.result()
            print(f"{a.episode} {cave:3} {seed:8} {n:5} moves {left:4} s left  {outcome}",
                  flush=True)
            bad += not finished(outcome)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
