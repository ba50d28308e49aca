#!/usr/bin/env python3
"""Draws the last caves of the tenth episode (N, O, P, X3, X4).

Each cave is laid out by hand in code, with a seeded scatter of rocks and
diamonds so the same map comes out every run. Writes the .map files only;
the moves are found and checked with tools/cavesearch/prove.py.
"""
import os
import random

from cavelib import write_map

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FOLDER = os.path.join(ROOT, "assets", "episodes", "QURVEL10")


class Cave:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.g = [["."] * w for _ in range(h)]
        for x in range(w):
            self.g[0][x] = self.g[h - 1][x] = "W"
        for y in range(h):
            self.g[y][0] = self.g[y][w - 1] = "W"

    def put(self, x, y, c):
        if 0 < x < self.w - 1 and 0 < y < self.h - 1:
            self.g[y][x] = c

    def fill(self, x1, y1, x2, y2, c):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, c)

    def frame(self, x1, y1, x2, y2, c):
        for x in range(x1, x2 + 1):
            self.put(x, y1, c)
            self.put(x, y2, c)
        for y in range(y1, y2 + 1):
            self.put(x1, y, c)
            self.put(x2, y, c)

    def scatter(self, rnd, c, n, x1=1, y1=1, x2=None, y2=None, on="."):
        x2 = x2 or self.w - 2
        y2 = y2 or self.h - 2
        placed = 0
        while placed < n:
            x, y = rnd.randint(x1, x2), rnd.randint(y1, y2)
            if self.g[y][x] == on:
                self.g[y][x] = c
                placed += 1

    def text(self):
        return "\n".join("".join(r) for r in self.g)


def write(name, comment, header, cave):
    lines = [f"# {c}" if c else "#" for c in comment]
    lines += [f"{k} {v}" for k, v in header]
    lines += [f"WIDTH {cave.w}", f"HEIGHT {cave.h}", "MAPSTART", cave.text(), "MAPEND"]
    write_map(os.path.join(FOLDER, f"{name}.map"), "\n".join(lines) + "\n")


def cave_n():
    # Galleries one above the other, each closed by a wall with one gap,
    # the gaps alternating ends: a long zigzag down through falling rock.
    rnd = random.Random("QURVEL10-N")
    c = Cave(48, 30)
    for i, y in enumerate(range(6, 28, 5)):
        c.fill(1, y, 46, y, "w")
        gap = 42 if i % 2 == 0 else 2
        c.fill(gap, y, gap + 3, y, ".")
    c.scatter(rnd, "r", 100)
    c.scatter(rnd, "d", 40)
    # Fireflies pace in sealed pockets of each gallery: look, do not open.
    for x, y in [(12, 3), (30, 9), (18, 14), (36, 19), (10, 24)]:
        c.frame(x - 1, y - 1, x + 2, y + 1, "w")
        c.put(x, y, "q")
        c.put(x + 1, y, " ")
    c.put(2, 2, "P")
    c.put(45, 28, "X")
    write("N", ["Quarvel Zint, tenth episode, cave N: \"Switchback\"",
                "Five galleries, each with its way down at the far end from",
                "the last. Rocks lie thick: dig under them and step aside.",
                "The fireflies in their stone boxes only watch."],
          [("TIME", 200), ("REQUIRE", 25), ("DPOINTS", 10), ("DEXTRA", 20),
           ("COLOUR5", 7), ("COLOUR4", 12), ("COLOUR3", 2)], c)


def cave_o():
    # A great hall of empty air with diamonds resting on rock shelves; the
    # hero works along sand bridges, and every diamond taken from a shelf
    # may bring its rock down.
    rnd = random.Random("QURVEL10-O")
    c = Cave(56, 36)
    c.fill(1, 1, 54, 34, ".")
    c.fill(3, 4, 52, 31, " ")
    for y in range(6, 31, 4):
        x = 3
        while x < 50:
            ln = rnd.randint(4, 9)
            c.fill(x, y, min(x + ln, 52), y, "w")
            for _ in range(2):
                px = rnd.randint(x, min(x + ln, 52))
                c.put(px, y - 1, "d" if rnd.random() < 0.6 else "r")
            x += ln + rnd.randint(2, 5)
    # Sand bridges the hero can dig along without falling.
    for y in range(8, 31, 8):
        c.fill(3, y, 52, y, ".")
    for x in (6, 28, 49):
        c.fill(x, 4, x, 31, ".")
    c.scatter(rnd, "r", 60, 1, 1, 54, 34)
    c.scatter(rnd, "d", 20, 1, 1, 54, 34)
    c.put(2, 2, "P")
    c.put(53, 33, "X")
    write("O", ["Quarvel Zint, tenth episode, cave O: \"The Hollow Hall\"",
                "An empty hall with diamonds on its ledges. Sand bridges cross",
                "it; whatever you dig out from under a ledge comes down."],
          [("TIME", 250), ("REQUIRE", 35), ("DPOINTS", 12), ("DEXTRA", 25),
           ("COLOUR5", 3), ("COLOUR4", 15), ("COLOUR3", 6)], c)


def cave_p():
    # The largest cave: four quarters, each of another kind, met by a
    # cross of corridors: rock fall, butterfly pens, a diamond seam behind
    # walls and an amoeba farm.
    rnd = random.Random("QURVEL10-P")
    c = Cave(64, 44)
    c.scatter(rnd, "r", 260)
    c.scatter(rnd, "d", 30)
    c.fill(1, 21, 62, 22, " ")
    c.fill(31, 1, 32, 42, " ")
    c.fill(1, 21, 62, 21, ".")
    c.fill(31, 1, 31, 42, ".")
    # Butterfly pens to the right above: rocks over empty boxes.
    for x, y in [(38, 5), (46, 5), (54, 5), (42, 13), (50, 13)]:
        c.frame(x - 2, y - 1, x + 2, y + 2, "w")
        c.fill(x - 1, y, x + 1, y + 1, " ")
        c.put(x, y, "c")
        c.put(x, y - 2, "r")
    # Diamond seam to the left below behind wall.
    c.frame(4, 26, 26, 38, "w")
    c.fill(5, 27, 25, 37, ".")
    c.scatter(rnd, "d", 45, 5, 28, 25, 37)
    c.fill(5, 27, 25, 27, "r")
    for y in (30, 34):
        c.put(26, y, ".")
    # Amoeba farm to the right below.
    c.frame(38, 28, 58, 40, "w")
    c.fill(39, 29, 57, 39, " ")
    c.put(48, 34, "a")
    c.put(2, 2, "P")
    c.put(61, 41, "X")
    write("P", ["Quarvel Zint, tenth episode, cave P: \"Four Quarters\"",
                "The last and largest: four quarters around a cross of tunnels.",
                "Rock fall above left, butterflies penned above right, a seam",
                "of diamonds below left and amoeba in a tank below right."],
          [("TIME", 300), ("REQUIRE", 60), ("DPOINTS", 15), ("DEXTRA", 30),
           ("AMOEBA", 10), ("COLOUR5", 13), ("COLOUR4", 12), ("COLOUR3", 5)], c)


X3 = """\
WWWWWWWWWWWWWWWWWWWW
WP.r.r.r.r.r.r.r.r.W
W.d.d.d.d.d.d.d.d..W
W.w.w.w.w.w.w.w.w..W
W..................W
W.r.r.r.r.r.r.r.r..W
W.d.d.d.d.d.d.d.d..W
W.w.w.w.w.w.w.w.w..W
W..................W
W.r.r.r.r.r.r.r.r..W
W.d.d.d.d.d.d.d.d..W
W.w.w.w.w.w.w.w.w..W
W.................XW
WWWWWWWWWWWWWWWWWWWW"""

X4 = """\
WWWWWWWWWWWWWWWWWWWW
WP.................W
W.wwwwwwwwwwwwwwww.W
W.w..d..d..d..d..w.W
W.w.wwwwwwwwwwww.w.W
W.w.w..d....d..w.w.W
W.w.w.wwwwwwww.w.w.W
W.w.w.w.dddd.w.w.w.W
W.w.w.ww.wwwww.w.w.W
W.w.w............w.W
W.w.wwwwwwwwwwww.w.W
W................w.W
W.wwwwwwwwwwwwwwww.W
WWWWWWWWWWWWWWWWWWWW"""


def fixed(text, x_exit):
    rows = [list(r) for r in text.split("\n")]
    c = Cave(len(rows[0]), len(rows))
    c.g = rows
    if x_exit:
        c.put(*x_exit, "X")
    return c


def main():
    cave_n()
    cave_o()
    cave_p()
    write("X3", ["Quarvel Zint, tenth episode, intermission X3: \"Shelves\"",
                 "Every diamond sits on a post with a rock above it. Take it",
                 "from the side, or the rock takes you."],
          [("TIME", 40), ("REQUIRE", 20), ("DPOINTS", 10), ("DEXTRA", 20),
           ("COLOUR5", 1), ("COLOUR4", 8), ("COLOUR3", 9)], fixed(X3, None))
    write("X4", ["Quarvel Zint, tenth episode, intermission X4: \"The Coil\"",
                 "A spiral winds in to a hoard. Follow it in and out again;",
                 "the exit opens back where you began."],
          [("TIME", 35), ("REQUIRE", 10), ("DPOINTS", 10), ("DEXTRA", 20),
           ("COLOUR5", 10), ("COLOUR4", 15), ("COLOUR3", 2)], fixed(X4, (18, 1)))


if __name__ == "__main__":
    main()
