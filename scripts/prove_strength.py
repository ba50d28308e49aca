#!/usr/bin/env python3
"""Measures how strong the prover is from scratch on the built-in caves.

usage: prove_strength.py [--tool PATH] [--jobs N] [--seconds S] [--wall]
                         [--episodes DIR] [--out DIR] [EPISODE[:CAVE,...] ...]

For every cave (all ten episodes unless some are named; "QUARVEL4:B,X4"
picks caves) it runs `quarvel-tool prove '*EPISODE' --cave N --seeds 0`
(no map hints, no stored moves, one core; the seconds are the proof's
processor time, --cpu, unless --wall), and for every cave proven there
`--seeds all`, where time of day 0 is proven again and the eight others
follow its route. Each cave is one job; --jobs run side by side.

Writes DIR/<EPISODE>-<CAVE>-first.json and -all.json (the tool's lines),
then prints a table per episode: proven at time of day 0, proven at all
nine, median and largest search nodes over the caves proven at 0, and the
caves not proven. DIR/summary.json holds the same.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
EPISODES = ["QUARVEL1", "QUARVEL2", "QUARVEL3", "QUARVEL4", "QUARVEL5",
            "QUARVEL6", "QUARVEL7", "QUARVEL8", "QURVEL10", "QURVEL11"]
CAVES = [c for c in "ABCDEFGHIJKLMNOP"] + ["X1", "X2", "X3", "X4"]


def lines_of(text):
    out = []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("{"):
            try:
                out.append(json.loads(line))
            except ValueError:
                pass
    return out


def prove(tool, episode, cave, seeds, seconds, cpu, path, folder=None):
    if os.path.exists(path):
        with open(path) as f:
            return lines_of(f.read())
    run = subprocess.run(
        [tool, "prove",
         os.path.join(folder, episode + ".EPI") if folder else f"*{episode}",
         "--cave", str(CAVES.index(cave) + 1),
         "--seeds", seeds, "--seconds", str(seconds), "--jobs", "1"]
        + (["--cpu"] if cpu else []),
        capture_output=True, text=True)
    with open(path + ".part", "w") as f:
        f.write(run.stdout)
    os.replace(path + ".part", path)
    return lines_of(run.stdout)


def one(args, episode, cave):
    base = os.path.join(args.out, f"{episode}-{cave}")
    first = prove(args.tool, episode, cave, "0", args.seconds, args.cpu,
                  base + "-first.json", args.episodes)
    result = {"episode": episode, "cave": cave, "first": False, "all": False,
              "nodes": None, "reason": "", "seconds": None}
    if not first:
        result["reason"] = "no output"
        return result
    f = first[0]
    result["first"] = bool(f.get("proven"))
    result["nodes"] = f.get("nodes")
    result["reason"] = f.get("reason", "")
    if not result["first"]:
        return result
    every = prove(args.tool, episode, cave, "all", args.seconds, args.cpu,
                  base + "-all.json", args.episodes)
    result["proven_seeds"] = sum(1 for e in every if e.get("proven"))
    result["all"] = len(every) == 9 and result["proven_seeds"] == 9
    result["missed_seeds"] = [e.get("seed") for e in every if not e.get("proven")]
    return result


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tool", default=os.path.join(ROOT, "build", "quarvel-tool"))
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--seconds", type=int, default=60)
    p.add_argument("--out", default="/tmp/prove_strength")
    p.add_argument("--wall", dest="cpu", action="store_false",
                   help="count wall-clock seconds, not the proof's processor time")
    p.add_argument("--episodes", help="prove DIR/EPISODE.EPI instead of the "
                   "built-in episodes (another build's caves, say)")
    p.add_argument("which", nargs="*")
    args = p.parse_args()
    os.makedirs(args.out, exist_ok=True)
    work = []
    for w in args.which or EPISODES:
        episode, _, caves = w.partition(":")
        for c in caves.split(",") if caves else CAVES:
            work.append((episode, c))
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda ec: one(args, *ec), work))

    table = []
    total = {"first": 0, "all": 0, "caves": 0}
    print("| episode | proven at 0 | proven at all nine | median nodes | max nodes | not proven at 0 |")
    print("|---|---|---|---|---|---|")
    for episode in dict.fromkeys(e for e, _ in work):
        rows = [r for r in results if r["episode"] == episode]
        nodes = [r["nodes"] for r in rows if r["first"] and r["nodes"] is not None]
        missed = [r["cave"] for r in rows if not r["first"]]
        not_all = [r["cave"] for r in rows if r["first"] and not r["all"]]
        row = {"episode": episode, "caves": len(rows),
               "first": sum(r["first"] for r in rows),
               "all": sum(r["all"] for r in rows),
               "median_nodes": int(statistics.median(nodes)) if nodes else 0,
               "max_nodes": max(nodes) if nodes else 0,
               "missed": missed, "not_all": not_all}
        table.append(row)
        for k in ("first", "all"):
            total[k] += row[k]
        total["caves"] += len(rows)
        extra = f" (at 0 only: {' '.join(not_all)})" if not_all else ""
        print(f"| {episode} | {row['first']}/{len(rows)} | {row['all']}/{len(rows)} | "
              f"{row['median_nodes']} | {row['max_nodes']} | {' '.join(missed)}{extra} |")
    n = max(1, total["caves"])
    print(f"| all | {total['first']}/{total['caves']} ({100.0 * total['first'] / n:.1f} %) | "
          f"{total['all']}/{total['caves']} ({100.0 * total['all'] / n:.1f} %) | | | |")
    with open(os.path.join(args.out, "summary.json"), "w") as f:
        json.dump({"episodes": table, "total": total, "caves": results}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
