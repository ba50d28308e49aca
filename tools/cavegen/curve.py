#!/usr/bin/env python3
"""Sets every built-in cave's TIME so that each episode has a shape: easy
at cave A, tight at cave P, with bonus intermissions that stay bonuses, and
so that the game grows tighter from episode to episode.

usage: curve.py [--build DIR] [--dry-run] [EPISODE ...]

The slack of a cave is its TIME over the seconds a stored solution takes.
Chance follows the time of day, so the solutions are played at the nine
times of day they are proven at and the curve is set on the MEDIAN of the
nine: the target slack runs in a straight line from cave A to cave P of
each episode (SPAN below), from the first episode's 3.2 to 2.5 down to the
last's 2.1 to 1.35. The intermissions of every episode run from 3.0 down to
2.2 (the first episode's no lower than 2.6).

Whatever the target, TIME leaves 1.25 slack at the slowest of the nine
times of day and a few seconds over it.

A text map's TIME also sets the amoeba's life (TIME x AMOEBA / 100 game
seconds before it sets into rock, and the base of its growth delay) and the
magic wall's run (TIME / 4). Where a map has amoeba, AMOEBA is changed with
TIME so that its life stays the same number of seconds;
TIME is moved by a second or two where that is the only way to keep it
exact. Every stored solution is then played again at its seed, and a cave
where one no longer finishes (a magic wall that now stops sooner, say)
keeps its old TIME.
"""
import argparse
import json
import math
import os
import re
import statistics
import subprocess

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CAVES = [c for c in "ABCDEFGHIJKLMNOP"] + ["X1", "X2", "X3", "X4"]
SEEDS = [0, 1, 3600000, 21600000, 36000000, 43200000, 54000000, 72000000, 86399999]
EPISODES = ["QUARVEL1", "QUARVEL2", "QUARVEL3", "QUARVEL4", "QUARVEL5", "QUARVEL6",
            "QUARVEL7", "QUARVEL8", "QURVEL10", "QURVEL11"]
# Median slack at cave A and at cave P, by episode.
SPAN = {"QUARVEL1": (3.2, 2.5), "QUARVEL2": (3.0, 1.5), "QUARVEL3": (2.9, 1.45),
        "QUARVEL4": (2.8, 1.45), "QUARVEL5": (2.7, 1.4), "QUARVEL6": (2.6, 1.4),
        "QUARVEL7": (2.5, 1.4), "QUARVEL8": (2.3, 1.4), "QURVEL10": (2.2, 1.4),
        "QURVEL11": (2.1, 1.35)}
BREAKS = {"QUARVEL1": (3.0, 2.6)}
MIN_WORST = 1.25


def target(episode, cave):
    if cave.startswith("X"):
        first, last = BREAKS.get(episode, (3.0, 2.2))
        k = int(cave[1]) - 1
        return first + (last - first) * k / 3
    first, last = SPAN[episode]
    k = CAVES.index(cave)
    return first + (last - first) * k / 15


def used_seconds(build, episode, cave, time):
    """Seconds each stored solution takes, over the nine seeds."""
    folder = os.path.join(ROOT, "assets", "episodes", episode)
    out = []
    for seed in SEEDS:
        own = os.path.join(folder, f"{cave}.{seed}.moves")
        path = own if seed and os.path.exists(own) else os.path.join(folder, f"{cave}.moves")
        with open(path) as f:
            moves = f.read().strip()
        r = json.loads(subprocess.run(
            [os.path.join(build, "quarvel-tool"), "simulate", "--episode", f"*{episode}.EPI",
             "--cave", str(CAVES.index(cave) + 1), "--seed", str(seed), "--moves", moves],
            capture_output=True, text=True, check=True).stdout)
        if not r["completed"]:
            raise SystemExit(f"{episode} {cave} at {seed}: its moves do not finish it")
        out.append(time - r["time_left"] if time else 0)
    return out


def header(text, key):
    m = re.search(r"^%s (\d+)$" % key, text, re.M)
    return int(m.group(1)) if m else None


def set_header(text, key, value):
    if header(text, key) is None:
        return text.replace("\nTIME ", "\n%s %d\nTIME " % (key, value), 1)
    return re.sub(r"^%s \d+$" % key, "%s %d" % (key, value), text, count=1, flags=re.M)


def retime(text, want):
    """The map with TIME as near `want` as keeps the amoeba's life, and
    never below `want`."""
    time, amoeba = header(text, "TIME"), header(text, "AMOEBA")
    body = text[text.index("MAPSTART"):]
    if not amoeba or "a" not in body:
        return set_header(text, "TIME", want)
    spell = time * amoeba // 100
    for t in range(want, want + 40):
        for a in range(0, 76):
            if t * a // 100 == spell:
                return set_header(set_header(text, "TIME", t), "AMOEBA", a)
    return text


def finishes(build, episode, cave):
    try:
        used_seconds(build, episode, cave, 0)
        return True
    except SystemExit:
        return False


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--dry-run", action="store_true")
    p.add_argument("episodes", nargs="*")
    a = p.parse_args()
    subprocess.run(["ninja", "-C", a.build, "quarvel-tool"], check=True,
                   stdout=subprocess.DEVNULL)
    for episode in a.episodes or EPISODES:
        old = {}
        for cave in CAVES:
            path = os.path.join(ROOT, "assets", "episodes", episode, f"{cave}.map")
            with open(path) as f:
                text = f.read()
            time = header(text, "TIME")
            used = used_seconds(a.build, episode, cave, time)
            median = statistics.median_low(used)
            want = max(math.ceil(target(episode, cave) * median),
                       math.ceil(MIN_WORST * max(used)), max(used) + 3)
            new = retime(text, want)
            t = header(new, "TIME")
            if new == text and t != want:
                print(f"{episode} {cave:3} keeps its TIME: the amoeba's life of "
                      f"{time * header(text, 'AMOEBA') // 100} s needs an AMOEBA over 75 "
                      f"at TIME {want} (shorten the life in the map)")
            print(f"{episode} {cave:3} best {min(used):4} median {median:4} "
                  f"slowest {max(used):4}  TIME {time:4} -> {t:4}  "
                  f"slack {t / min(used):.2f} / {t / median:.2f} / {t / max(used):.2f}")
            if new != text and not a.dry_run:
                old[cave] = text
                with open(path, "w") as f:
                    f.write(new)
        if not old:
            continue
        subprocess.run(["ninja", "-C", a.build, "quarvel-tool"], check=True,
                       stdout=subprocess.DEVNULL)
        lost = [cave for cave in old if not finishes(a.build, episode, cave)]
        for cave in lost:
            print(f"{episode} {cave:3} keeps its TIME: a stored solution no longer finishes")
            path = os.path.join(ROOT, "assets", "episodes", episode, f"{cave}.map")
            with open(path, "w") as f:
                f.write(old[cave])
        if lost:
            subprocess.run(["ninja", "-C", a.build, "quarvel-tool"], check=True,
                           stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
