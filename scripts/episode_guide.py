#!/usr/bin/env python3
"""Writes docs/episodes.md: each built-in episode's theme, each cave's idea
in a line, and the measured table of how much time each cave leaves.

usage: scripts/episode_guide.py [--build DIR] [--check]

The best time of a cave is the fewest game seconds any of its stored
solutions (the main X.moves and the seeds' own X.<seed>.moves, each played
at its time of day by `quarvel-tool simulate`) takes to reach the open exit;
its slack is the cave's TIME divided by that. --check only compares the
page with what it would write and fails when they differ.
"""
import argparse
import json
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
CAVES = [c for c in "ABCDEFGHIJKLMNOP"] + ["X1", "X2", "X3", "X4"]
SEEDS = [0, 1, 3600000, 21600000, 36000000, 43200000, 54000000, 72000000, 86399999]

# Folder, the episode's name in the game's menu order, and its theme.
EPISODES = [
    ("QUARVEL1", "1", "First steps: one thing at a time, digging, rocks, pushing, squares, "
     "butterflies, amoeba, the magic wall and slime, each with time to learn it."),
    ("QUARVEL2", "2", "Rocks: heaps, slides and stacks to dig under, roll and push aside."),
    ("QUARVEL3", "3", "Winding Ways: mazes, with something in each that moves, falls or grows."),
    ("QUARVEL4", "4", "Amoeba: farms to fill and ripen, seals to keep, and green to quench."),
    ("QUARVEL5", "5", "Hunters: butterflies and squares led, trapped and blown up for what "
     "they hold."),
    ("QUARVEL6", "6", "Alchemy: the magic wall turns rocks to diamonds, and the clock on it "
     "runs from the first touch."),
    ("QUARVEL7", "7", "Masonry: rock puzzles, where the order of every drop and push "
     "matters."),
    ("QUARVEL8", "8", "Against the clock: short times from the first cave on; every step "
     "counts."),
    ("QURVEL10", "10", "Open country: caves far larger than the screen, to find the way "
     "through."),
    ("QURVEL11", "11", "Finale: everything at once."),
]


def header(path):
    """TIME, the title and the first sentence of the description."""
    time, title, text = None, "", []
    with open(path) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("TIME "):
            time = int(line.split()[1])
    if lines and lines[0].startswith("#"):
        m = re.search(r'"(.*)"', lines[0])
        title = m.group(1) if m else lines[0].lstrip("# ")
        for line in lines[1:]:
            if not line.startswith("#") or line.startswith("#@") or line.strip() == "#":
                break
            text.append(line[1:].strip())
    words = " ".join(text)
    m = re.match(r"(.+?[.!?:;])(\s|$)", words)
    idea = m.group(1) if m else words
    return time, title, idea.rstrip(":;") + ("" if idea.endswith((".", "!", "?")) else ".")


def simulate(build, episode, cave, moves, seed):
    out = subprocess.run(
        [os.path.join(build, "quarvel-tool"), "simulate", "--episode", f"*{episode}.EPI",
         "--cave", str(CAVES.index(cave) + 1), "--seed", str(seed), "--moves", moves],
        capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def best_time(build, episode, cave, time):
    """The fewest seconds among the stored solutions, or None if none
    completes."""
    folder = os.path.join(ROOT, "assets", "episodes", episode)
    main = os.path.join(folder, f"{cave}.moves")
    best = None
    for seed in SEEDS:
        own = os.path.join(folder, f"{cave}.{seed}.moves")
        path = own if seed and os.path.exists(own) else main
        if not os.path.exists(path):
            continue
        with open(path) as f:
            moves = f.read().strip()
        if not moves:
            continue
        r = simulate(build, episode, cave, moves, seed)
        if r["completed"]:
            used = time - r["time_left"]
            best = used if best is None else min(best, used)
    return best


def page(build):
    out = ["# The built-in episodes", "",
           "Ten episodes of twenty caves: sixteen caves A to P, with a short bonus",
           "intermission (X1 to X4) after every fourth. Each line below names a cave's",
           "idea, for a player who wants a hint.", "",
           "TIME is the cave's clock in game seconds; *best* is the fewest seconds a",
           "known solution takes to reach the open exit (the fastest of those stored",
           "for the nine times of day the solutions are proven at); *slack* is TIME",
           "divided by best, so 2.0 leaves a careful player twice the time the",
           "quickest run needs, and 1.2 asks for very nearly the quickest run.", "",
           "This page is written by `scripts/episode_guide.py` from the maps and",
           "their stored solutions; run it again after changing a cave.", ""]
    summary = ["## Slack at a glance", "",
               "| Episode | " + " | ".join(CAVES) + " |",
               "|---|" + "---|" * len(CAVES)]
    sections = []
    for folder, number, theme in EPISODES:
        rows = ["## Episode %s" % number, "", theme, "",
                "| Cave | Name | TIME | Best | Slack | Idea |", "|---|---|---|---|---|---|"]
        slacks = []
        for cave in CAVES:
            path = os.path.join(ROOT, "assets", "episodes", folder, f"{cave}.map")
            if not os.path.exists(path):
                slacks.append("")
                continue
            time, title, idea = header(path)
            best = best_time(build, folder, cave, time)
            slack = "%.2f" % (time / best) if best else "?"
            slacks.append(slack)
            rows.append("| %s | %s | %d | %s | %s | %s |" % (
                cave, title, time, best if best is not None else "?", slack, idea))
        summary.append("| %s | " % number + " | ".join(slacks) + " |")
        sections += rows + [""]
    return "\n".join(out + summary + [""] + sections)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--check", action="store_true")
    a = p.parse_args()
    # The pack is built from the maps: a stale one would measure old caves.
    subprocess.run(["cmake", "--build", a.build, "--target", "quarvel-tool"],
                   check=True, stdout=subprocess.DEVNULL)
    text = page(a.build)
    target = os.path.join(ROOT, "docs", "episodes.md")
    if a.check:
        with open(target) as f:
            same = f.read() == text
        if not same:
            print("docs/episodes.md is out of date: run scripts/episode_guide.py")
        sys.exit(0 if same else 1)
    with open(target, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
