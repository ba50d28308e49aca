#!/usr/bin/env python3
"""Finds a draw of a generated cave that the solver can finish, and pins it.

usage: hunt.py EPISODE CAVE [CAVE ...] [--tries N] [--from K]

For each cave, draws 0 (or --from) onwards are written and searched with
tools/cavesearch/prove.py until one is proven; its number goes into the
episode's pins (<module>.json) so that cavegen.py draws it from then on.
"""
import argparse
import importlib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import cavegen  # noqa: E402
from cavelib import pins, save_pins  # noqa: E402


def module_of(episode):
    for name in cavegen.MODULES:
        if os.path.exists(os.path.join(HERE, name + ".py")):
            mod = importlib.import_module(name)
            if mod.NAME == episode:
                return mod
    sys.exit(f"no module draws {episode}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("episode")
    p.add_argument("caves", nargs="+")
    p.add_argument("--tries", type=int, default=8)
    p.add_argument("--from", dest="start", type=int, default=0)
    p.add_argument("--extra", default="")
    a = p.parse_args()
    mod = module_of(a.episode)
    for cave in [c.upper() for c in a.caves]:
        found = None
        for k in range(a.start, a.start + a.tries):
            data = pins(mod.__file__)
            data["variant"][cave] = k
            save_pins(mod.__file__, data)
            subprocess.run([sys.executable, os.path.join(HERE, "cavegen.py"), a.episode, cave],
                           check=True, stdout=subprocess.DEVNULL)
            moves = os.path.join(ROOT, "assets", "episodes", a.episode, f"{cave}.moves")
            if os.path.exists(moves):
                os.remove(moves)
            r = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "cavesearch", "prove.py"),
                                "--search", "--extra", a.extra, a.episode, cave],
                               capture_output=True, text=True)
            line = r.stdout.strip()
            print(f"{cave} draw {k}: {line}", flush=True)
            if r.returncode == 0:
                found = k
                break
        if found is None:
            print(f"{cave}: no draw in {a.tries} was proven", flush=True)


if __name__ == "__main__":
    main()
