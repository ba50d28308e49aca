#!/usr/bin/env python3
"""Writes the text maps of the built-in episodes from their drawing modules.

usage: cavegen.py [EPISODE [CAVE ...]]   (default: every episode, every cave)

Each module (quarvel1.py ...) names its episode in NAME and maps cave names
to functions in CAVES. The output is the same on every run.
"""
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cavelib import episode_dir  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODULES = ["quarvel1", "quarvel2", "quarvel3", "quarvel4", "quarvel5",
           "quarvel6", "quarvel7", "quarvel8", "qurvel10", "qurvel11"]


def main(argv):
    wanted = argv[1].upper() if len(argv) > 1 else None
    caves = [c.upper() for c in argv[2:]]
    for name in MODULES:
        path = os.path.join(os.path.dirname(__file__), name + ".py")
        if not os.path.exists(path):
            continue
        mod = importlib.import_module(name)
        if wanted and mod.NAME != wanted:
            continue
        for cave, draw in mod.CAVES.items():
            if caves and cave not in caves:
                continue
            c = draw()
            c.title = f"Quarvel Zint, {mod.TITLE}, {c.title}"
            out = os.path.join(episode_dir(ROOT, mod.NAME), f"{cave}.map")
            written = c.write(out)
            if written:
                print(written)


if __name__ == "__main__":
    main(sys.argv)
