"""The second episode, "Rock Garden": caves of loose rock. Fields of
boulders, heaps on ledges, tunnels to shove rocks along, slopes that slide:
every diamond is somewhere a rock can come down on it, or on you.

Drawn by a generator (the same numbers every run, from the episode and cave
names) with a plan per cave; VARIANT picks another draw for a cave whose first
draw could not be finished or did not look right, TIME holds the time limits
set from the proven solutions (both kept in quarvel2.json).
"""
from cavelib import Cave, SCHEMES, rng, pins
import parts

NAME = "QUARVEL2"
TITLE = "second episode"

PINS = pins(__file__)
VARIANT = PINS["variant"]
TIME = PINS["time"]


def base(cave, title, notes, w=40, h=22, scheme="classic"):
    r = rng(NAME, f"{cave}/{VARIANT.get(cave, 0)}")
    c = Cave(w, h)
    c.title = f'cave {cave}: "{title}"' if len(cave) == 1 else f'intermission {cave}: "{title}"'
    c.notes = notes
    c.scheme = SCHEMES[scheme]
    return c, r


def finish(c, cave, share, default_time, hero=(2, 2), exit_=None, dpoints=5, dextra=10):
    """Places hero and exit, keeps the start safe and asks for `share` of the
    diamonds in the cave."""
    hx, hy = hero
    ex, ey = exit_ or (c.width - 1, c.height - 1)
    parts.clear_around(c, hx, hy, 1)
    for x in range(hx - 1, hx + 2):
        if c.get(x, hy - 2) == "r":
            c.put(x, hy - 2, ".")
    # Nothing loose right round the exit: it must not be walled in by rocks.
    for y in range(ey - 2, ey + 3):
        for x in range(ex - 2, ex + 3):
            if c.get(x, y) in "rd":
                c.put(x, y, ".")
    c.put(hx, hy, "P")
    c.put(ex, ey, "X")
    diamonds = c.count("d")
    c.require = max(1, min(99, int(diamonds * share)))
    c.time = TIME.get(cave, default_time)
    c.dpoints, c.dextra = dpoints, dextra
    return c


def cave_a():
    c, r = base("A", "Pebble Beach",
                ["A beach of sand and pebbles to warm up on. Rocks fall where you",
                 "dig under them; diamonds do too."], scheme="desert")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.07, diamonds=0.05)
    for y in (7, 14):
        x = r.randint(4, 12)
        c.hline(x, x + r.randint(6, 12), y, "w")
        x = r.randint(22, 28)
        c.hline(x, x + r.randint(6, 10), y + 2, "w")
    return finish(c, "A", 0.55, 200)


def cave_b():
    c, r = base("B", "Terraces",
                ["Ledges up the hillside, each with its load of rocks. Take the",
                 "diamonds from under the ledges and stay out of the way of what",
                 "rolls off."], scheme="sunset")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.04, diamonds=0.03)
    for i in range(6):
        y = 5 + i * 3
        x = 3 + (i % 2) * 10 + r.randint(0, 4)
        n = r.randint(10, 16)
        c.hline(x, x + n, y, "w")
        for k in range(x, x + n + 1):
            if r.random() < 0.6:
                c.put(k, y - 1, "r")
            if r.random() < 0.25:
                c.put(k, y + 1, "d")
    return finish(c, "B", 0.6, 200)


def cave_c():
    c, r = base("C", "Heaps",
                ["Heaps of rock with a diamond on every top. The top one is",
                 "easy; the ones inside come out when the heap comes down."],
                scheme="copper")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.03, diamonds=0.02)
    spots = [(7, 9), (19, 8), (31, 9), (12, 19), (26, 19), (36, 18)]
    for x, y in spots:
        hgt = r.randint(3, 4)
        rows = []
        for i in range(hgt):
            row = "".join("d" if (i == 0 or r.random() < 0.2) else "r" for _ in range(2 * i + 1))
            rows.append(row)
        parts.pyramid(c, x, y, hgt, rows)
    return finish(c, "C", 0.6, 200)


def tunnel_row(c, r, y, x1, x2, push_left):
    """An empty tunnel with rocks to push into pits and diamonds between.
    The way in is above the end the pushing starts from, the way out below
    the other end."""
    c.hline(x1, x2, y - 1, "w")
    c.hline(x1, x2, y, " ")
    c.hline(x1, x2, y + 1, "w")
    start, end = (x2, x1) if push_left else (x1, x2)
    pos = x2 - 3 if push_left else x1 + 3
    step = -1 if push_left else 1
    while (push_left and pos > x1 + 4) or (not push_left and pos < x2 - 4):
        c.put(pos, y, "r")
        gap = r.randint(3, 5)
        hole = pos + step * gap
        if not (x1 + 2 <= hole <= x2 - 2):
            c.put(pos, y, " ")
            break
        c.stamp(hole - 1, y + 1, ["w w", "www"])
        # Diamonds go beyond the pit, never between a rock and its pit, and
        # not right beside it either, or they roll in and fill it.
        for k in range(2, r.randint(3, 5)):
            d = hole + step * k
            if x1 < d < x2:
                c.put(d, y, "d")
        pos = hole + step * r.randint(4, 6)
    c.put(start, y - 1, ".")
    c.put(end, y + 1, ".")


def cave_d():
    c, r = base("D", "Shoving Match",
                ["Three tunnels of rocks to shove into the pits, with a field",
                 "of sand between them."], scheme="moss")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.0, diamonds=0.03)
    tunnel_row(c, r, 5, 2, 39, True)
    tunnel_row(c, r, 11, 2, 39, False)
    tunnel_row(c, r, 17, 2, 39, True)
    return finish(c, "D", 0.7, 220)


def cave_e():
    c, r = base("E", "Loose Gravel",
                ["More rock than sand, and hollows where it has already fallen.",
                 "Dig slowly, look up."], scheme="slate")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.13, diamonds=0.06, empty=0.03)
    parts.settle(c)
    return finish(c, "E", 0.6, 200)


def cave_f():
    c, r = base("F", "Landslide",
                ["Slopes of wall hold back the rock above them. Dig at the foot",
                 "of a slope and the whole side comes down."], scheme="ember")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.05, diamonds=0.04)
    for x0, y0, d in ((4, 6, 1), (36, 8, -1), (8, 14, 1), (32, 16, -1)):
        for k in range(8):
            x, y = x0 + d * k, y0 + k // 2
            c.put(x, y, "w")
            for j in range(1, 3):
                c.put(x, y - j, "r" if r.random() < 0.7 else "d")
    return finish(c, "F", 0.6, 200)


def cave_g():
    c, r = base("G", "Stacks",
                ["Stacks of rock and diamond stand in the sand. Take a diamond",
                 "from a stack and everything above it moves down."], scheme="ice")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.03, diamonds=0.02)
    for x in range(5, 38, 4):
        top = r.randint(3, 8)
        bottom = r.randint(14, 20)
        for y in range(top, bottom + 1):
            c.put(x, y, "d" if r.random() < 0.3 else "r")
        c.put(x, bottom + 1, "w")
    return finish(c, "G", 0.6, 220)


def cave_h():
    c, r = base("H", "Quarry",
                ["A wide quarry with ledges, heaps and boulders: a little of",
                 "everything in this episode so far."], w=48, h=26, scheme="clay")
    parts.field(c, 2, 2, 47, 25, r, rocks=0.08, diamonds=0.04)
    parts.ledges(c, 3, 3, 45, 24, r, 8)
    for x, y in ((10, 12), (24, 20), (38, 11)):
        parts.pyramid(c, x, y, 3)
    return finish(c, "H", 0.6, 240)


def cave_i():
    c, r = base("I", "Cascade",
                ["Stairs of wall, a rock on every step. Open the foot of a",
                 "stair and the rocks come down it one after another."],
                scheme="rust")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.03, diamonds=0.04)
    for x0, y0, d in ((3, 4, 1), (38, 4, -1), (12, 12, 1), (29, 12, -1)):
        for k in range(7):
            x, y = x0 + d * k * 2, y0 + k
            c.hline(min(x, x + d), max(x, x + d), y, "w")
            c.put(x, y - 1, "r")
            c.put(x + d, y - 1, "d" if k % 2 else "r")
            c.put(x, y + 1, "d" if r.random() < 0.4 else ".")
    return finish(c, "I", 0.6, 220)


def cave_j():
    c, r = base("J", "Rock Walls",
                ["Walls of rock cut the cave in strips. Tunnel under one and it",
                 "sinks; tunnel through it and mind the ones above."],
                scheme="ochre")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.02, diamonds=0.06)
    for x in (8, 15, 22, 29, 35):
        top = r.randint(2, 5)
        for y in range(top, 22):
            c.put(x, y, "r")
        for y in range(top, 21, r.randint(4, 6)):
            c.put(x, y, "d")
    return finish(c, "J", 0.6, 220)


def cave_k():
    c, r = base("K", "Pinball",
                ["Pegs of wall in an open hall, rocks and diamonds balanced on",
                 "them. Every move sets something rolling."], scheme="lilac")
    c.fill(2, 2, 39, 21, " ")
    for y in range(5, 21, 3):
        for x in range(4 + (y % 2) * 2, 38, 4):
            c.put(x, y, "w")
            c.put(x, y - 1, "r" if r.random() < 0.55 else "d")
    c.hline(2, 39, 21, ".")
    parts.settle(c)
    return finish(c, "K", 0.55, 200)


def moth_hollows(c, spots):
    """Hollows of three by two with a butterfly in each, under a lid of sand
    with one boulder on it: dig the sand under the boulder while the
    butterfly passes below, and the boulder brings it down as diamonds."""
    for x, y in spots:
        c.fill(x - 1, y - 2, x + 3, y + 2, ".")
        c.fill(x, y, x + 2, y + 1, " ")
        c.put(x + 1, y - 2, "r")
        c.put(x, y + 1, "B")
        for a in range(x - 1, x + 4):
            c.put(a, y + 2, "w")


def cave_l():
    c, r = base("L", "Boulder Garden",
                ["A garden grown over with boulders: one in five cells. Plan",
                 "every tunnel. Three butterflies flit in hollows under a lid",
                 "of sand: dig out the sand under a lid's boulder as one",
                 "passes, and it comes down as diamonds."], scheme="jungle")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.18, diamonds=0.07)
    parts.ledges(c, 3, 3, 37, 20, r, 5)
    moth_hollows(c, [(10, 7), (24, 12), (31, 5)])
    return finish(c, "L", 0.6, 200)


def cave_m():
    c, r = base("M", "Deep Rubble",
                ["A wider cave, deep in rubble, with hollows where it has",
                 "already come down, and two where butterflies live under a",
                 "boulder on a lid of sand: the diamonds they hold are the",
                 "quickest found."], w=48, h=28, scheme="slate")
    parts.field(c, 2, 2, 47, 27, r, rocks=0.2, diamonds=0.06, empty=0.05)
    parts.settle(c)
    moth_hollows(c, [(14, 14), (34, 8)])
    return finish(c, "M", 0.55, 240)


def cave_n():
    c, r = base("N", "Balancing Act",
                ["Heaps on ledges in a hall with nothing to hold them but each",
                 "other. Take from the edges first."], scheme="frost")
    c.fill(2, 2, 39, 21, " ")
    for x, y, hgt in ((8, 8, 3), (20, 7, 3), (32, 8, 3), (14, 15, 4), (27, 15, 4),
                      (6, 20, 3), (34, 20, 3)):
        rows = ["".join("d" if r.random() < 0.35 else "r" for _ in range(2 * i + 1))
                for i in range(hgt)]
        rows[0] = "d"
        parts.pyramid(c, x, y, hgt, rows)
    c.hline(2, 39, 21, ".")
    parts.settle(c)
    return finish(c, "N", 0.6, 200)


def cave_o():
    c, r = base("O", "Rolling Thunder",
                ["Rocks lie on a bed of diamonds. Every diamond you take from",
                 "under a rock brings it down on the next."], scheme="ember")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.04, diamonds=0.02)
    for y in (6, 11, 16):
        x1 = r.randint(3, 8)
        x2 = r.randint(31, 37)
        for x in range(x1, x2 + 1):
            c.put(x, y - 1, "r" if r.random() < 0.7 else ".")
            c.put(x, y, "d" if r.random() < 0.7 else ".")
        c.hline(x1, x2, y + 1, "w")
    return finish(c, "O", 0.6, 200)


def cave_p():
    c, r = base("P", "Standing Stones",
                ["The last cave of rock: a field of standing stones, heaps on",
                 "ledges and a tunnel to shove through, in a cave of twice the",
                 "size."], w=50, h=30, scheme="classic")
    parts.field(c, 2, 2, 49, 29, r, rocks=0.12, diamonds=0.05)
    parts.ledges(c, 3, 3, 46, 12, r, 6)
    for x, y in ((10, 22), (25, 26), (40, 22)):
        parts.pyramid(c, x, y, 3)
    tunnel_row(c, r, 15, 2, 49, False)
    for x in range(6, 46, 6):
        c.vline(x, 18, 20, "r")
        c.put(x, 21, "d")
    return finish(c, "P", 0.6, 260)


def intermission(cave, title, notes, scheme, draw, share, default_time=40):
    c, r = base(cave, title, notes, w=20, h=14, scheme=scheme)
    draw(c, r)
    return finish(c, cave, share, default_time, dpoints=10, dextra=20)


def cave_x1():
    def draw(c, r):
        parts.field(c, 2, 2, 19, 13, r, rocks=0.12, diamonds=0.15)
    return intermission("X1", "Pebble Pocket",
                        ["A pocket of rocks and diamonds, and a life for coming."],
                        "rose", draw, 0.6)


def cave_x2():
    def draw(c, r):
        parts.field(c, 2, 2, 19, 13, r, rocks=0.0, diamonds=0.0)
        for x in (5, 10, 15):
            parts.pyramid(c, x, 12, 3, ["d", "rdr", "drdrd"])
    return intermission("X2", "Heap of Plenty",
                        ["Three heaps, mostly diamonds. Bring them down."],
                        "frost", draw, 0.6)


def cave_x3():
    def draw(c, r):
        parts.field(c, 2, 2, 19, 13, r, rocks=0.0, diamonds=0.05)
        tunnel_row(c, r, 5, 2, 19, False)
        tunnel_row(c, r, 10, 2, 19, True)
    return intermission("X3", "Push Off", ["Two tunnels, and the rocks in them."],
                        "moss", draw, 0.7)


def cave_x4():
    def draw(c, r):
        parts.field(c, 2, 2, 19, 5, r, rocks=0.3, diamonds=0.3)
        c.hline(2, 19, 6, ".")
        c.fill(2, 7, 19, 11, " ")
        c.hline(2, 19, 12, "w")
        c.put(19, 12, ".")
    return intermission("X4", "Rock Rain",
                        ["A ceiling of rocks and diamonds over an empty hall: dig",
                         "the floor away under them and let it rain."],
                        "night", draw, 0.5)


CAVES = {"A": cave_a, "B": cave_b, "C": cave_c, "D": cave_d, "E": cave_e,
         "F": cave_f, "G": cave_g, "H": cave_h, "I": cave_i, "J": cave_j,
         "K": cave_k, "L": cave_l, "M": cave_m, "N": cave_n, "O": cave_o,
         "P": cave_p,
         "X1": cave_x1, "X2": cave_x2, "X3": cave_x3, "X4": cave_x4}
