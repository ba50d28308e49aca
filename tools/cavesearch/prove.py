#!/usr/bin/env python3
"""Finds and checks the solutions of the built-in caves.

usage: prove.py [--build DIR] [--jobs N] [--search] [--seeds LIST]
                EPISODE [CAVE ...]

For every cave it replays assets/episodes/<EPISODE>/<CAVE>.moves through
`quarvel-tool simulate` on the episode as the freshly built pack holds it.
A cave starts from the time of day, so --seeds (milliseconds of the day,
comma-separated, or "all" for the nine the solutions test plays) proves it
at each: the seed's own <CAVE>.<SEED>.moves where one is stored, the main
moves otherwise. With --search, a cave whose moves are missing or no longer
complete it is searched anew with cavesearch (hints from the map's "#@"
lines) at that seed, and the new moves are written only once simulate
confirms them: as the main moves at seed 0, else as the seed's own (unless
the main moves carry over, then nothing is written). --fresh searches even
where stored moves complete, to try the solver at seeds it never saw.
Prints one line per cave and seed: the moves, the seconds left over and the
outcome.
"""
import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CAVES = [c for c in "ABCDEFGHIJKLMNOP"] + ["X1", "X2", "X3", "X4"]
STRATEGIES = ["--nodes 200000", "--commit --nodes 200000", "--local 4 --nodes 200000", "--local 2 --weight 0.5 --nodes 200000",
              "--space --local 3 --nodes 200000"]


# The times of day the solutions test plays every cave at.
SEEDS = [0, 1, 3600000, 21600000, 36000000, 43200000, 54000000, 72000000, 86399999]


def simulate(build, episode, cave, moves, seed=0):
    """Plays the moves on the cave as the built pack holds it, at the pace of
    its place in the episode (intermissions scan twice as fast)."""
    out = subprocess.run(
        [os.path.join(build, "quarvel-tool"), "simulate", "--episode",
         f"*{episode}.EPI", "--cave", str(CAVES.index(cave) + 1),
         "--seed", str(seed), "--moves", moves],
        capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def moves_path(folder, cave, seed):
    return os.path.join(folder, f"{cave}.moves" if seed == 0 else f"{cave}.{seed}.moves")


def read(path):
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read().strip()


def cavesearch(build, map_path, seed, args):
    found = subprocess.run(
        [os.path.join(build, "cavesearch"), "--map", map_path, "--seed", str(seed)] + args,
        capture_output=True, text=True)
    lines = found.stderr.strip().splitlines()
    best = next((l[6:] for l in lines if l.startswith("best: ")), "")
    return (found.stdout.strip() if found.returncode == 0 else ""), best, lines


def stored(folder, cave):
    """Every stored solution of the cave, with the seed it was made for."""
    out = []
    for seed in SEEDS:
        text = read(moves_path(folder, cave, seed))
        if text:
            out.append((seed, text))
    return out


QUICK = False  # --quick: follow stored solutions only, no searching
PATIENCE = "40"


def find(build, folder, map_path, cave, seed, extra):
    """Moves that complete the cave at `seed`, cheapest way first: follow a
    stored solution's trail (holding keys where a push fails here, waiting
    where something is late); carry on with a search from where the best
    of those went astray; search from the start. Returns (moves, how)."""
    partial = ""
    for other, text in stored(folder, cave):
        if other == seed:
            continue
        moves, best, _ = cavesearch(build, map_path, seed,
                                    ["--follow", text, "--from", str(other),
                                     "--patience", PATIENCE])
        if moves:
            return moves, f"following {other}"
        if len(best) > len(partial):
            partial = best
    if QUICK:
        return "", "nothing to follow"
    # Searches of different grain, finest first: the first that finishes
    # the cave wins.
    last = []
    for back in (10, 40, 120):
        if len(partial) <= back:
            break
        prefix = partial[:len(partial) - back]
        for strategy in STRATEGIES[:3]:
            moves, _, last = cavesearch(build, map_path, seed,
                                        ["--no-hints", "--prefix", prefix] +
                                        strategy.replace("200000", "60000").split() + extra)
            if moves:
                return moves, f"carrying on after {len(prefix)}"
    # From the start last of all: it costs the most, but where chance runs
    # differently here (drips, pushes, amoeba growth) a fresh search often
    # finds a way that no other seed's trail leads to.
    for strategy in STRATEGIES:
        moves, _, last = cavesearch(build, map_path, seed, strategy.split() + extra)
        if moves:
            return moves, "search"
    return "", (last[0] if last else "")


def prove(build, episode, cave, seed, search, fresh, extra):
    folder = os.path.join(ROOT, "assets", "episodes", episode)
    map_path = os.path.join(folder, f"{cave}.map")
    main_path = moves_path(folder, cave, 0)
    own_path = moves_path(folder, cave, seed)
    moves = read(own_path) or read(main_path)
    if moves and not fresh:
        result = simulate(build, episode, cave, moves, seed)
        if result["completed"]:
            return cave, seed, len(moves), result["time_left"], "ok"
    if not search and not fresh:
        return cave, seed, len(moves), 0, "NOT COMPLETED"
    moves, how = find(build, folder, map_path, cave, seed, extra)
    if not moves:
        return cave, seed, 0, 0, "NO SOLUTION: " + how
    result = simulate(build, episode, cave, moves, seed)
    if not result["completed"]:
        return cave, seed, len(moves), 0, "FOUND BUT NOT CONFIRMED"
    if not fresh:
        with open(own_path, "w") as f:
            f.write(moves + "\n")
    return cave, seed, len(moves), result["time_left"], "found by " + how


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--search", action="store_true")
    p.add_argument("--extra", default="", help="more cavesearch options")
    p.add_argument("--seeds", default="0", help='comma-separated, or "all"')
    p.add_argument("--quick", action="store_true", help="only follow stored solutions")
    p.add_argument("--patience", default="40", help="scans to wait at one step when following")
    p.add_argument("--fresh", action="store_true",
                   help="search whatever is stored, write nothing")
    p.add_argument("episode")
    p.add_argument("caves", nargs="*")
    a = p.parse_args()
    caves = [c.upper() for c in a.caves] or CAVES
    folder = os.path.join(ROOT, "assets", "episodes", a.episode)
    caves = [c for c in caves if os.path.exists(os.path.join(folder, f"{c}.map"))]
    extra = a.extra.split()
    global QUICK, PATIENCE
    QUICK, PATIENCE = a.quick, a.patience
    seeds = SEEDS if a.seeds == "all" else [int(x) for x in a.seeds.split(",")]
    # The pack is built from the maps: bring it up to date first.
    subprocess.run(["ninja", "-C", a.build, "quarvel-tool", "cavesearch"],
                   check=True, stdout=subprocess.DEVNULL)
    bad = 0
    with ThreadPoolExecutor(a.jobs) as pool:
        jobs = [pool.submit(prove, a.build, a.episode, c, s, a.search, a.fresh, extra)
                for c in caves for s in seeds]
        for j in jobs:
            cave, seed, n, left, outcome = j.result()
            print(f"{a.episode} {cave:3} {seed:8} {n:5} moves {left:4} s left  {outcome}",
                  flush=True)
            bad += outcome not in ("ok", "found")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
