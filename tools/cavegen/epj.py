#!/usr/bin/env python3
"""Draws the last caves of the fifth episode (L..P, X3, X4).

usage: epj.py CAVE SEED [REQUIRE]

Each cave has an idea of its own, drawn here as a fixed frame (walls,
pens, shafts) filled from a seeded random draw, so that a cave is made
again exactly from its seed. Prints the map on stdout.
"""
import random
import sys


class Grid:
    def __init__(self, w, h, fill="."):
        self.w, self.h = w, h
        self.c = [[fill] * w for _ in range(h)]
        for x in range(w):
            self.c[0][x] = self.c[h - 1][x] = "W"
        for y in range(h):
            self.c[y][0] = self.c[y][w - 1] = "W"

    def put(self, x, y, t):
        if 0 < x < self.w - 1 and 0 < y < self.h - 1:
            self.c[y][x] = t

    def get(self, x, y):
        return self.c[y][x]

    def box(self, x0, y0, x1, y1, t):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, t)

    def count(self, t):
        return sum(row.count(t) for row in self.c)

    def scatter(self, r, t, n, over="."):
        cells = [(x, y) for y in range(1, self.h - 1) for x in range(1, self.w - 1)
                 if self.c[y][x] == over]
        for x, y in r.sample(cells, min(n, len(cells))):
            self.c[y][x] = t

    def text(self):
        return "\n".join("".join(row) for row in self.c)


def pen(g, x0, y0, x1, y1, enemy, wall="w"):
    """An empty pen walled round with one enemy in it; the sand around
    keeps it shut until the hero opens it."""
    g.box(x0 - 1, y0 - 1, x1 + 1, y1 + 1, wall)
    g.box(x0, y0, x1, y1, " ")
    g.put(x0, y1, enemy)


def cave_L(r):
    # Lantern rows: three long galleries of butterflies, a row of rocks
    # over each on a shelf of sand the hero cuts from below.
    g = Grid(40, 22)
    for row in (5, 11, 17):
        g.box(3, row, 36, row, " ")
        g.box(2, row + 1, 37, row + 1, "w")
        g.put(2, row, "w")
        g.put(37, row, "w")
        for x in range(5, 35, 6):
            g.put(x + r.randrange(3), row - 2, "r")
        g.put(4 + r.randrange(30), row, "c")
        g.put(4 + r.randrange(30), row, "B")
    g.scatter(r, "d", 16)
    g.scatter(r, "r", 18)
    return g


def cave_M(r):
    # Square dance: squares circle rings round vaults of diamonds; the
    # hero crosses a ring behind its square to dig into the vault.
    g = Grid(40, 22)
    for i, (x0, y0) in enumerate([(4, 3), (16, 3), (28, 3), (4, 12), (16, 12), (28, 12)]):
        g.box(x0, y0, x0 + 7, y0 + 6, " ")
        g.box(x0 + 2, y0 + 2, x0 + 5, y0 + 4, "w")
        g.box(x0 + 3, y0 + 3, x0 + 4, y0 + 3, "d")
        # A door of sand: squares never dig, the hero does.
        g.put(x0 + 2 + 3 * (i % 2), y0 + 3, ".")
        g.put(x0, y0, "o" if i % 2 else "Q")
        if i % 3 == 1:
            g.put(x0 + 7, y0 + 6, "b")
    g.scatter(r, "d", 14)
    g.scatter(r, "r", 22)
    return g


def cave_N(r):
    # Moth kiln: a magic wall across the middle turns the rocks of the
    # upper field into diamonds, while butterflies flit in pens below.
    g = Grid(40, 22)
    g.box(1, 10, 38, 10, "w")
    for x in range(6, 36, 8):
        g.put(x, 10, "M")
        g.put(x + 1, 10, "M")
        g.put(x, 9 - r.randrange(4), "r")
    # Ways down past the kiln at both ends.
    g.put(3, 10, ".")
    g.put(36, 10, ".")
    for x0 in range(4, 34, 9):
        pen(g, x0, 14, x0 + 4, 16, "b")
        g.box(x0, 13, x0 + 4, 13, ".")
        g.put(x0 + 2, 12, "r")
    g.scatter(r, "r", 30)
    g.scatter(r, "d", 10)
    return g


def cave_O(r):
    # Cellars: butterflies asleep in little cellars under the sand, each
    # with a rock on its roof; open the roof and the rock finds them.
    g = Grid(40, 22)
    spots = [(x, y) for y in (4, 9, 14) for x in range(4, 36, 6)]
    for x, y in spots:
        dx = r.randrange(2)
        g.box(x + dx, y, x + dx + 1, y + 2, " ")
        g.put(x + dx, y + 2, "b" if r.random() < 0.8 else "q")
        g.put(x + dx, y - 2, "r")
    g.scatter(r, "d", 10)
    g.scatter(r, "r", 20)
    g.scatter(r, "w", 25)
    return g


def cave_P(r):
    # The last hunt: a maze of walls full of butterflies and squares,
    # rocks in the corners of the maze, and little time.
    g = Grid(40, 22)
    for y in range(3, 20, 4):
        for x in range(3, 37):
            if r.random() < 0.75:
                g.put(x, y, "w")
    for x in range(5, 36, 6):
        for y in range(1, 21):
            if g.get(x, y) == "." and r.random() < 0.4:
                g.put(x, y, "w")
    for y in range(1, 21, 4):
        x0 = 2 + r.randrange(20)
        g.box(x0, y + 1, x0 + 10, y + 1, " ")
        g.put(x0 + r.randrange(10), y + 1, "b" if r.random() < 0.7 else "Q")
    g.scatter(r, "r", 40)
    g.scatter(r, "d", 18)
    return g


def cave_X3(r):
    # A gallery of butterflies under a row of rocks on a sand shelf.
    g = Grid(20, 14)
    g.box(2, 7, 17, 8, " ")
    g.box(1, 9, 18, 9, "w")
    for x in range(3, 17, 3):
        g.put(x, 5, "r")
    g.put(4, 8, "b")
    g.put(14, 8, "b")
    g.scatter(r, "d", 8)
    return g


def cave_X4(r):
    # A square and a butterfly share a ring round a vault of diamonds.
    g = Grid(20, 14)
    g.box(3, 3, 16, 10, " ")
    g.box(5, 5, 14, 8, "w")
    g.box(6, 6, 13, 7, "d")
    g.put(9, 5, ".")
    g.put(10, 8, ".")
    g.put(3, 3, "Q")
    g.put(16, 10, "b")
    g.put(9, 2, "r")
    g.scatter(r, "d", 6)
    return g


HEAD = {
    "L": ("Lantern Rows", ["Three galleries of butterflies run across the cave, a row",
          "of rocks over each on a shelf of sand. Cut the shelf from below",
          "and a rock drops into the gallery: time it to meet a butterfly."],
          150, 5, 12, (3, 12, 9)),
    "M": ("Square Dance", ["Squares circle rings round six vaults of diamonds. Cross a",
          "ring behind its square, dig into the vault, and be out before",
          "the square comes round again."], 90, 6, 12, (1, 8, 6)),
    "N": ("Moth Kiln", ["A magic wall across the middle turns the rocks of the upper",
          "field into diamonds while it hums; below it butterflies wait",
          "in pens with a rock over each."], 100, 6, 14, (7, 2, 8)),
    "O": ("Cellars", ["Butterflies sleep in little cellars under the sand, a rock",
          "two cells over each roof. Dig the sand out of the roof and the",
          "rock finds its butterfly; stand aside."], 80, 7, 15, (3, 12, 10)),
    "P": ("The Last Hunt", ["A maze of walls full of butterflies and squares, rocks on",
          "every ledge and little time: the last and hardest hunt of the",
          "episode."], 70, 8, 20, (15, 4, 6)),
    "X3": ("Shelf of Moths", ["Two butterflies pace a gallery under a shelf of sand with",
           "rocks on it. Cut the shelf under a rock as a butterfly passes."],
           15, 10, 20, (14, 6, 8)),
    "X4": ("Round the Vault", ["A square and a butterfly share one ring round a vault of",
           "diamonds. Cross behind them and break into the vault."],
           18, 10, 20, (7, 14, 5)),
}


CAVES = {"L": cave_L, "M": cave_M, "N": cave_N, "O": cave_O, "P": cave_P,
         "X3": cave_X3, "X4": cave_X4}


def main():
    cave, seed = sys.argv[1], int(sys.argv[2])
    require = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    hints = sys.argv[4] if len(sys.argv) > 4 else ""
    r = random.Random(f"QUARVEL5/{cave}/{seed}")
    g = CAVES[cave](r)
    g.put(1, 1, "P")
    g.put(2, 1, ".")
    g.put(1, 2, ".")
    g.put(g.w - 2, g.h - 2, "X")
    title, notes, time, dpoints, dextra, (c5, c4, c3) = HEAD[cave]
    kind = "cave" if len(cave) == 1 else "intermission"
    print(f'# Quarvel Zint, fifth episode, {kind} {cave}: "{title}"')
    for line in notes:
        print("# " + line)
    print(f"# Drawn by tools/cavegen/epj.py {cave} {seed} {require}.")
    if hints:
        print("#@ " + hints)
    require = require or g.count("d") * 3 // 4
    print(f"TIME {time}\nREQUIRE {require}\nDPOINTS {dpoints}\nDEXTRA {dextra}")
    print(f"COLOUR5 {c5}\nCOLOUR4 {c4}\nCOLOUR3 {c3}")
    print(f"WIDTH {g.w}\nHEIGHT {g.h}\nMAPSTART")
    print(g.text())
    print("MAPEND")


if __name__ == "__main__":
    main()
