#!/usr/bin/env python3
"""Writes docs/episodes.md: each built-in episode's theme, each cave's idea
in a line, and the measured table of how much time each cave leaves and how
long its route stands still.

usage: scripts/episode_guide.py [--build DIR] [--check] [--limits]
                                [--report] [--figures] [--jobs N]

Every stored solution of a cave (the main X.moves and the seeds' own
X.<seed>.moves) is played at its time of day by `quarvel-tool simulate`.
The seconds it uses are the game seconds gone from the cave's clock when
the hero enters the open exit; a cave's slack is its TIME over those, given
for the fastest, the median and the slowest of the nine times of day.

A scan of a route stands still when no hero's cell changes in it, its
move is not one of Space's (l r u d act in place on purpose) and it is not
a push against a rock that has room to roll (pushes take hold only now and
then, and the player is acting, not waiting); it lasts
160 ms, 80 ms in an intermission. An intermission's play is the game
seconds its fastest solution takes off the clock.

  --check    fail when docs/episodes.md differs from what would be written
  --limits   with --check, also fail on a cave breaking a limit below
  --report   print every cave breaking a limit, and nothing else
  --figures  print per episode: route length in moves, the kinds of thing a
             route deals with, and the caves' slack and stand-still

The limits: no stand-still longer than 15 seconds, none more than a
third of a route; no cave under 1.25 slack at its slowest time of day; an
intermission gives at least 8 seconds of play and slack 2 at its median;
every cave name used once in the whole game.
"""
import argparse
import concurrent.futures
import json
import os
import re
import statistics
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
CAVES = [c for c in "ABCDEFGHIJKLMNOP"] + ["X1", "X2", "X3", "X4"]
SEEDS = [0, 1, 3600000, 21600000, 36000000, 43200000, 54000000, 72000000, 86399999]
MS_PER_TICK = 1

MAX_STILL_SECONDS = 15
MAX_STILL_SHARE = 1 / 3
MIN_WORST_SLACK = 1.25
MIN_BREAK_PLAY = 8
MIN_BREAK_SLACK = 2.0

# Folder, the episode's name in the game's menu order, and its theme.
EPISODES = [
    ("QUARVEL1", "1", "First steps: one thing at a time, digging, rocks, pushing, squares, "
     "butterflies, amoeba, the magic wall and slime, each with time to learn it."),
    ("QUARVEL2", "2", "Rocks: heaps, slides and stacks to dig under, roll and push aside."),
    ("QUARVEL3", "3", "Winding Ways: mazes, with something in each that moves, falls or grows."),
    ("QUARVEL4", "4", "Green and growing: amoeba to seal, starve, race and ripen, with "
     "rocks, enemies and walls working beside it."),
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

# The tiles a route can deal with, by the codes the cave holds them under.
ELEMENTS = {
    "rock": {4}, "diamond": {23}, "square": {41}, "butterfly": {53},
    "amoeba": {45}, "slime": {49}, "magic wall": {37}, "expanding wall": {76},
}


def header(path):
    """TIME, the title and the first sentence of the description."""
    time, title, text = None, "", []
    with open(path) as f:
        lines = f.read().splitlines()
    for line in lines:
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


def read_moves(path):
    """The first line, as the game's own reader takes it."""
    with open(path) as f:
        return f.readline().rstrip("\r\n ")


def simulate(build, episode, cave, seed, moves, scans=None):
    args = [os.path.join(build, "quarvel-tool"), "simulate", "--episode", f"*{episode}.EPI",
            "--cave", str(CAVES.index(cave) + 1), "--seed", str(seed), "--still", "yes"]
    if moves:
        args += ["--moves", moves]
    if scans is not None:
        args += ["--scans", str(scans)]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    return json.loads(out)


class Run:
    """One stored solution played at one time of day."""

    def __init__(self, seed, moves, result, time):
        self.seed = seed
        self.moves = moves
        self.completed = result["completed"]
        ticks = result["scan_ticks"]
        self.used = time - result["time_left"] if self.completed else None
        self.still = result["still_longest"] * ticks * MS_PER_TICK / 1000
        self.share = result["still_scans"] / max(1, result["route_scans"])
        self.end = result


class Cave:
    def __init__(self, folder, cave, time, title, idea, runs):
        self.folder, self.cave, self.time = folder, cave, time
        self.title, self.idea, self.runs = title, idea, runs
        used = sorted(r.used for r in runs if r.completed)
        self.finished = len(used) == len(runs) and bool(used)
        if self.finished:
            self.fastest = time / used[0]
            self.median = time / statistics.median_low(used)
            self.worst = time / used[-1]
        else:
            self.fastest = self.median = self.worst = None
        self.still = max((r.still for r in runs), default=0)
        self.share = max((r.share for r in runs), default=0)
        self.play = used[0] if self.finished else 0

    @property
    def label(self):
        return "%s %s \"%s\"" % (self.folder, self.cave, self.title)

    def faults(self):
        out = []
        if not self.finished:
            out.append("a stored solution does not finish it at every time of day")
        if self.still > MAX_STILL_SECONDS:
            out.append("stands still %.1f s at a stretch (limit %d)" %
                       (self.still, MAX_STILL_SECONDS))
        if self.share > MAX_STILL_SHARE:
            out.append("stands still %d %% of its route (limit a third)" %
                       round(100 * self.share))
        if self.worst is not None and self.worst < MIN_WORST_SLACK:
            out.append("slack %.2f at its slowest time of day (limit %.2f)" %
                       (self.worst, MIN_WORST_SLACK))
        if self.cave.startswith("X"):
            if self.play < MIN_BREAK_PLAY:
                out.append("an intermission of %.1f s of play (at least %d)" %
                           (self.play, MIN_BREAK_PLAY))
            if self.median is not None and self.median < MIN_BREAK_SLACK:
                out.append("an intermission at slack %.2f at the median (at least %.1f)" %
                           (self.median, MIN_BREAK_SLACK))
        return out


def measure_cave(build, folder, cave):
    path = os.path.join(ROOT, "assets", "episodes", folder, f"{cave}.map")
    time, title, idea = header(path)
    main = os.path.join(ROOT, "assets", "episodes", folder, f"{cave}.moves")
    runs = []
    for seed in SEEDS:
        own = os.path.join(ROOT, "assets", "episodes", folder, f"{cave}.{seed}.moves")
        moves_path = own if seed and os.path.exists(own) else main
        moves = read_moves(moves_path) if os.path.exists(moves_path) else ""
        runs.append(Run(seed, moves, simulate(build, folder, cave, seed, moves), time))
    return Cave(folder, cave, time, title, idea, runs)


def measure(build, jobs):
    """Every cave of the built-in episodes, in episode order."""
    wanted = [(folder, cave) for folder, _, _ in EPISODES for cave in CAVES
              if os.path.exists(os.path.join(ROOT, "assets", "episodes", folder, f"{cave}.map"))]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(lambda fc: measure_cave(build, *fc), wanted))


def duplicated_names(caves):
    """Each cave whose name a cave in an earlier place already has."""
    first, out = {}, []
    for c in caves:
        # "The Sieve" is the same name as "Sieve" to a player.
        key = re.sub(r"^the\s+", "", " ".join(c.title.lower().split()))
        if key in first:
            out.append((c, first[key]))
        else:
            first[key] = c
    return out


def figure(value):
    return "%.2f" % value if value is not None else "?"


def page(caves):
    out = ["# The built-in episodes", "",
           "Ten episodes of twenty caves: sixteen caves A to P, with a short bonus",
           "intermission (X1 to X4) after every fourth. Each line below names a cave's",
           "idea, for a player who wants a hint.", "",
           "TIME is the cave's clock in game seconds. Every cave's stored solutions",
           "are played at the nine times of day they are proven at (a cave's chance",
           "follows the clock); *slack* is TIME divided by the seconds a solution",
           "takes to reach the open exit, shown for the fastest, the median and the",
           "slowest of the nine. So 2.0 leaves a careful player twice the time the",
           "run needs, and 1.2 asks for very nearly that run.", "",
           "*Still* is the longest stretch, in seconds (a scan lasts 160 ms, 80 ms",
           "in an intermission), in which the hero of a stored solution stands",
           "still (no move, or a move that goes nowhere; digging or taking in place",
           "with Space, and pushing at a rock that has room to roll, are not",
           "standing still), and the largest share of a route spent standing still.",
           "",
           "This page is written by `scripts/episode_guide.py` from the maps and",
           "their stored solutions; run it again after changing a cave.", ""]
    summary = ["## Median slack at a glance", "",
               "| Episode | " + " | ".join(CAVES) + " |",
               "|---|" + "---|" * len(CAVES)]
    sections = []
    for folder, number, theme in EPISODES:
        mine = {c.cave: c for c in caves if c.folder == folder}
        if not mine:
            continue
        rows = ["## Episode %s" % number, "", theme, "",
                "| Cave | Name | TIME | Slack fastest / median / worst | Still | Idea |",
                "|---|---|---|---|---|---|"]
        slacks = []
        for cave in CAVES:
            c = mine.get(cave)
            if c is None:
                slacks.append("")
                continue
            slacks.append(figure(c.median))
            rows.append("| %s | %s | %d | %s / %s / %s | %.1f s, %d %% | %s |" % (
                cave, c.title, c.time, figure(c.fastest), figure(c.median),
                figure(c.worst), c.still, round(100 * c.share), c.idea))
        summary.append("| %s | " % number + " | ".join(slacks) + " |")
        sections += rows + [""]
    return "\n".join(out + summary + [""] + sections)


def report(caves):
    """Each cave breaking a limit, a line a fault."""
    lines = []
    for c in caves:
        lines += ["%s: %s" % (c.label, f) for f in c.faults()]
    for c, first in duplicated_names(caves):
        lines.append("%s: its name is already %s %s's" % (c.label, first.folder, first.cave))
    return lines


def elements_dealt_with(build, c):
    """The kinds of thing whose cells the route at time of day 0 changes, and a
    magic wall it wakes."""
    run = c.runs[0]
    opening = simulate(build, c.folder, c.cave, run.seed, "", scans=0)
    start, end = opening["tiles"], run.end["tiles"]
    out = set()
    # A running magic wall keeps its cells: its clock shows that the route woke it.
    if run.end["magic_wall_time"] < opening["magic_wall_time"]:
        out.add("magic wall")
    for name, codes in ELEMENTS.items():
        before = {(y, x) for y, row in enumerate(start) for x, t in enumerate(row) if t in codes}
        after = {(y, x) for y, row in enumerate(end) for x, t in enumerate(row) if t in codes}
        if before != after:
            out.add(name)
    return out


def figures(build, caves, jobs):
    lines = ["| Episode | Median slack (loosest..tightest) | Worst slack min | Route moves (mean, max) "
             "| Elements dealt with (mean) | Longest still | Caves over a limit |",
             "|---|---|---|---|---|---|---|"]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        kinds = dict(zip([(c.folder, c.cave) for c in caves],
                         pool.map(lambda c: elements_dealt_with(build, c), caves)))
    for folder, number, _ in EPISODES:
        mine = [c for c in caves if c.folder == folder]
        main = [c for c in mine if not c.cave.startswith("X")]
        if not main:
            continue
        lengths = [len(c.runs[0].moves) for c in main]
        medians = [c.median for c in main if c.median]
        lines.append("| %s | %.2f..%.2f | %.2f | %d, %d | %.1f | %.1f s | %d |" % (
            number, max(medians), min(medians), min(c.worst or 0 for c in mine),
            sum(lengths) / len(lengths), max(lengths),
            sum(len(kinds[(c.folder, c.cave)]) for c in main) / len(main),
            max(c.still for c in mine), sum(1 for c in mine if c.faults())))
    return lines


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--check", action="store_true")
    p.add_argument("--limits", action="store_true")
    p.add_argument("--report", action="store_true")
    p.add_argument("--figures", action="store_true")
    p.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    a = p.parse_args()
    # The pack is built from the maps: a stale one would measure old caves.
    subprocess.run(["cmake", "--build", a.build, "--target", "quarvel-tool"],
                   check=True, stdout=subprocess.DEVNULL)
    caves = measure(a.build, a.jobs)
    if a.report:
        lines = report(caves)
        print("\n".join(lines) if lines else "every cave keeps every limit")
        return
    if a.figures:
        print("\n".join(figures(a.build, caves, a.jobs)))
        return
    text = page(caves)
    target = os.path.join(ROOT, "docs", "episodes.md")
    if a.check:
        with open(target) as f:
            same = f.read() == text
        if not same:
            print("docs/episodes.md is out of date: run scripts/episode_guide.py")
        faults = report(caves) if a.limits else []
        for line in faults:
            print(line)
        sys.exit(0 if same and not faults else 1)
    with open(target, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
