#!/usr/bin/env python3
"""Sets the time limits of a generated episode from its proven solutions.

usage: pin_times.py EPISODE [--slack FIRST LAST] [--base FIRST LAST]
                    [--intermission S] [--intermission-base B] [--caves ...]

A cave's time becomes the seconds its solution takes times a slack factor,
plus a base, rounded up to five: factor and base run from their FIRST values
for cave A down to their LAST for cave P, so that the episode grows tighter
as it goes; intermissions get their own.
The times go into the episode's pins; the maps are then drawn again and the
solutions replayed to show they still finish (a cave whose amoeba or magic
wall depends on its time may need its solution searched again).
"""
import argparse
import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from cavelib import CAVE_NAMES, pins, save_pins  # noqa: E402
from hunt import module_of  # noqa: E402

BUILD = os.path.join(ROOT, "build-episodes")


def seconds_used(episode, cave):
    folder = os.path.join(ROOT, "assets", "episodes", episode)
    with open(os.path.join(folder, f"{cave}.moves")) as f:
        moves = f.read().strip()
    time = None
    for line in open(os.path.join(folder, f"{cave}.map")):
        if line.upper().startswith("TIME"):
            time = int(line.split()[1])
    out = subprocess.run([os.path.join(BUILD, "quarvel-tool"), "simulate", "--episode",
                          f"*{episode}.EPI", "--cave", str(CAVE_NAMES.index(cave) + 1),
                          "--moves", moves], capture_output=True, text=True, check=True)
    result = json.loads(out.stdout)
    if not result["completed"]:
        sys.exit(f"{episode} {cave}: its moves do not finish it")
    return time - result["time_left"]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("episode")
    p.add_argument("--slack", nargs=2, type=float, default=[2.2, 1.6])
    p.add_argument("--base", nargs=2, type=float, default=[40, 20])
    p.add_argument("--intermission", type=float, default=1.8)
    p.add_argument("--intermission-base", type=float, default=10)
    p.add_argument("--caves", nargs="*")
    a = p.parse_args()
    mod = module_of(a.episode)
    subprocess.run(["ninja", "-C", BUILD, "quarvel-tool"], check=True, stdout=subprocess.DEVNULL)
    data = pins(mod.__file__)
    for i, cave in enumerate(CAVE_NAMES):
        if a.caves and cave not in a.caves:
            continue
        used = seconds_used(a.episode, cave)
        if i < 16:
            t = i / 15
            slack = a.slack[0] + (a.slack[1] - a.slack[0]) * t
            base = a.base[0] + (a.base[1] - a.base[0]) * t
        else:
            slack, base = a.intermission, a.intermission_base
        time = max(15, int(math.ceil((used * slack + base) / 5.0)) * 5)
        data["time"][cave] = time
        print(f"{a.episode} {cave}: {used} s used, time {time}")
    save_pins(mod.__file__, data)
    subprocess.run([sys.executable, os.path.join(HERE, "cavegen.py"), a.episode], check=True,
                   stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
