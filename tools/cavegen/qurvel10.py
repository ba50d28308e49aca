"""The tenth episode, "Far Reaches": big caves that scroll, up to 64 x 48.

Every cave is wider or taller than the screen: the player has to explore,
keep a map in his head and plan the long way round. The amoeba is the
episode's crop: caverns where it is grown, fenced in, let loose or turned to
diamonds. The intermissions are small rooms with one trick each.

The layouts are drawn here, partly by hand and partly with a seeded
generator (the same numbers on every run); every cave has been looked at and
played through, its moves lie beside its map. Caves N to P, X3 and X4 are
drawn by epk.py.
"""
from cavelib import Cave, SCHEMES, rng

NAME = "QURVEL10"
TITLE = "tenth episode"


def new(cave, title, notes, w, h, scheme, fill=".", key=None):
    """A cave with its title, notes and colours, and its generator; `key`
    keeps the draw of a cave that moved to another letter."""
    c = Cave(w, h, fill=fill)
    kind = "cave" if len(cave) == 1 else "intermission"
    c.title = f'{kind} {cave}: "{title}"'
    c.notes = notes
    c.scheme = SCHEMES[scheme] if isinstance(scheme, str) else scheme
    return c, rng(NAME, key or cave)


def scatter(c, r, x1, y1, x2, y2, ch, n, on="."):
    """Puts `n` of `ch` on random cells of the box that hold `on`."""
    spots = [(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
             if c.get(x, y) == on]
    r.shuffle(spots)
    for x, y in spots[:n]:
        c.put(x, y, ch)


def pocket(c, x, y, w, h, inside=" "):
    c.fill(x, y, x + w - 1, y + h - 1, inside)


def settle(c):
    """Lets rocks and diamonds drop into the empty space under them, so the
    cave as drawn is the cave as the player first sees it."""
    moved = True
    while moved:
        moved = False
        for y in range(c.height - 1, 1, -1):
            for x in range(2, c.width):
                if c.get(x, y) in "rd" and c.get(x, y + 1) == " ":
                    c.put(x, y + 1, c.get(x, y))
                    c.put(x, y, " ")
                    moved = True


# --- A: the open field --------------------------------------------------

def cave_a():
    c, r = new("A", "Open Country",
               ["Far more cave than fits on the screen. The view follows you;",
                "wander, look around, and find the diamonds in the hollows of",
                "the hills. The exit lies at the far end of the country."],
               64, 32, "desert")
    # Ridges of rock wall across the country, with gaps to pass.
    for y, spans in [(7, [(6, 20), (26, 40), (47, 60)]),
                     (14, [(2, 12), (18, 34), (40, 55)]),
                     (21, [(9, 25), (31, 46), (52, 63)]),
                     (27, [(4, 16), (22, 38), (44, 58)])]:
        for x1, x2 in spans:
            c.hline(x1, x2, y, "w")
    # Hollows: small empty caves, most with a diamond lying in them.
    hollows = [(10, 3, 4, 3), (30, 4, 5, 2), (52, 3, 4, 3), (4, 10, 3, 3),
               (22, 10, 6, 3), (44, 9, 4, 4), (58, 10, 4, 3), (14, 17, 5, 3),
               (36, 16, 4, 4), (56, 16, 5, 3), (3, 23, 4, 3), (27, 23, 5, 3),
               (48, 23, 4, 3), (12, 29, 6, 2), (40, 29, 5, 2), (58, 25, 3, 2)]
    for x, y, w, h in hollows:
        pocket(c, x, y, w, h)
        c.put(x + w // 2, y + h - 1, "d")
        if r.random() < 0.5:
            c.put(x + r.randrange(w), y + h - 1, "d")
    scatter(c, r, 2, 2, 63, 31, "d", 12)
    scatter(c, r, 2, 2, 63, 31, "r", 60)
    settle(c)
    c.fill(2, 2, 4, 4, ".")
    c.put(2, 2, "P")
    c.fill(60, 29, 63, 31, ".")
    c.put(63, 31, "X")
    c.time, c.require, c.dpoints, c.dextra = 150, 30, 5, 10
    return c


# --- B: the deep well -----------------------------------------------------

def cave_b():
    c, r = new("B", "The Well",
               ["A well with seven floors, and the exit at the bottom. Each",
                "floor has its trapdoors, and a rock sits on every one: shove",
                "it off and dig down. What you loosen above follows you."],
               32, 48, "slate")
    floors = [8, 14, 20, 26, 32, 38, 44]
    for i, y in enumerate(floors):
        c.hline(2, 31, y, "w")
        # Two trapdoors per floor, on alternating sides.
        left = 4 + r.randrange(8)
        right = 20 + r.randrange(8)
        for gx in (left, right):
            c.put(gx, y, ".")
            c.put(gx, y - 1, "r")
            side = 1 if (i + gx) % 2 else -1
            c.put(gx + side, y - 1, " ")
        top = 2 if i == 0 else floors[i - 1] + 1
        scatter(c, r, 2, top, 31, y - 2, "r", 9)
        scatter(c, r, 2, top, 31, y - 1, "d", 5)
        x = 3 + r.randrange(24)
        pocket(c, x, top + 1, 3 + r.randrange(3), 2)
    scatter(c, r, 2, 45, 31, 47, "d", 4)
    settle(c)
    c.fill(15, 2, 17, 3, ".")
    c.put(16, 2, "P")
    c.put(16, 47, "X")
    c.time, c.require, c.dpoints, c.dextra = 130, 30, 5, 10
    return c


def maze(c, r, x1, y1, cols, rows, wall="w", floor=".", braid=0.0):
    """Carves a maze of `cols` x `rows` rooms, one cell each, with walls one
    cell thick between them, its top left room at (x1, y1). With `braid`
    above 0 that share of the dead ends is opened into a loop. Returns the
    dead ends."""
    c.fill(x1 - 1, y1 - 1, x1 + 2 * cols - 1, y1 + 2 * rows - 1, wall)
    seen = {(0, 0)}
    stack = [(0, 0)]
    c.put(x1, y1, floor)
    while stack:
        i, j = stack[-1]
        ways = [(i + di, j + dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                if 0 <= i + di < cols and 0 <= j + dj < rows
                and (i + di, j + dj) not in seen]
        if not ways:
            stack.pop()
            continue
        ni, nj = r.choice(ways)
        c.put(x1 + i + ni, y1 + j + nj, floor)
        c.put(x1 + 2 * ni, y1 + 2 * nj, floor)
        seen.add((ni, nj))
        stack.append((ni, nj))

    def exits(i, j):
        return [(di, dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                if c.get(x1 + 2 * i + di, y1 + 2 * j + dj) == floor]

    ends = [(i, j) for i in range(cols) for j in range(rows) if len(exits(i, j)) == 1]
    for i, j in ends:
        if r.random() < braid:
            walls = [(di, dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                     if 0 <= i + di < cols and 0 <= j + dj < rows
                     and (di, dj) not in exits(i, j)]
            if walls:
                di, dj = r.choice(walls)
                c.put(x1 + 2 * i + di, y1 + 2 * j + dj, floor)
    return [(x1 + 2 * i, y1 + 2 * j) for i in range(cols) for j in range(rows)
            if len(exits(i, j)) == 1]


# --- C: the maze ----------------------------------------------------------

def cave_c():
    c, r = new("C", "Catacombs",
               ["Old tunnels in every direction, filled up with sand. The",
                "diamonds were left at the ends of the blind passages, and a",
                "butterfly flits round each hall where the tunnels caved in:",
                "dig in when it has turned away. The exit is somewhere in the",
                "middle of it all."],
               64, 48, "ochre")
    c.vline(63, 2, 47, "w")
    c.hline(2, 63, 47, "w")
    ends = maze(c, r, 3, 3, 30, 22, braid=0.35)
    r.shuffle(ends)
    for x, y in ends[:40]:
        c.put(x, y, "d")
    # A few halls where the old tunnels caved in, each with its butterfly;
    # it stays in its hall until a tunnel dug into it lets it out.
    for x, y in [(13, 9), (41, 13), (23, 33), (51, 37), (7, 39)]:
        pocket(c, x, y, 5, 3)
        c.put(x + 2, y + 2, "d")
        c.put(x, y, "B")
    c.put(3, 3, "P")
    c.put(33, 25, "X")
    c.time, c.require, c.dpoints, c.dextra = 409, 30, 5, 10
    return c


# --- D: the granary ---------------------------------------------------------

def cave_d():
    c, r = new("D", "Granary",
               ["The amoeba is sown in the granary. Shut in, it ripens into",
                "diamonds; but the air shaft in the roof lets it out into the",
                "fields. Drop the rock at its top to close it, and open the",
                "trapdoor in the floor only when the harvest is in."],
               52, 30, "jungle")
    scatter(c, r, 2, 2, 51, 29, "r", 40)
    c.fill(19, 3, 34, 23, ".")
    c.frame(20, 9, 33, 16, "w")
    c.put(26, 12, "a")
    c.put(27, 13, "a")
    # The air shaft: up from a gap in the roof, the rock on its sand cap.
    c.put(24, 9, " ")
    for y in (6, 7, 8):
        c.put(23, y, "w")
        c.put(25, y, "w")
        c.put(24, y, " ")
    c.put(24, 5, ".")
    c.put(24, 4, "r")
    # The trapdoor: a rock in the floor on a sand plug; the bin below.
    c.put(28, 16, "r")
    c.put(28, 17, ".")
    c.frame(24, 18, 32, 22, "w")
    pocket(c, 25, 18, 7, 4)
    c.put(28, 18, " ")
    c.put(32, 20, ".")
    for x, y in [(5, 4), (9, 12), (14, 20), (6, 26), (40, 4), (45, 11),
                 (38, 19), (47, 25), (17, 6), (36, 27), (11, 17), (43, 15)]:
        c.put(x, y, "d")
    settle(c)
    c.fill(2, 2, 3, 3, ".")
    c.put(2, 2, "P")
    c.put(51, 29, "X")
    c.time, c.require, c.dpoints, c.dextra = 160, 50, 3, 5
    c.amoeba = 45
    c.hints = ["--prefix RRRRRRRRDRRRRRRRRRRRRRDDr --collect 12 --wait amoeba",
               "--drop 28,16"]
    return c


# --- X1: the jar -------------------------------------------------------------

def cave_x1():
    c, r = new("X1", "Green Jar",
               ["A jar packed with amoeba, and its neck the only way out.",
                "Stop the neck before the amoeba finds it, and the whole jar",
                "is yours."],
               20, 14, "clay")
    c.frame(2, 4, 18, 11, "w")
    c.fill(3, 5, 17, 10, "a")
    c.put(10, 4, ".")
    c.put(10, 2, "P")
    c.put(19, 13, "X")
    c.time, c.require, c.dpoints, c.dextra = 50, 40, 5, 10
    c.amoeba = 75
    return c


# --- E: butterflies under the rafters -----------------------------------------

def cave_e():
    c, r = new("E", "Rafters",
               ["Butterflies fly round the walls of six empty halls. Rocks",
                "lie in the rafters over them: dig the sand from under one",
                "as a butterfly comes by below. Keep out of the notches,",
                "where a butterfly can reach you."],
               64, 36, "sunset")
    scatter(c, r, 2, 2, 63, 35, "r", 50)
    halls = [(6, 9, 15, 12, "B"), (28, 6, 37, 9, "C"), (48, 10, 57, 13, "B"),
             (10, 24, 19, 27, "C"), (32, 20, 41, 23, "B"), (50, 26, 59, 29, "C")]
    for x1, y1, x2, y2, fly in halls:
        c.fill(x1 - 1, y1 - 4, x2 + 1, y2 + 1, ".")
        c.fill(x1, y1, x2, y2, " ")
        for x in (x1 + 2, x2 - 2):
            c.put(x, y1 - 1, " ")
            c.put(x, y1 - 2, ".")
            c.put(x, y1 - 3, "r")
        c.put(x1, y2, fly)
    for x, y in [(3, 4), (30, 5), (38, 12), (62, 20), (12, 24), (4, 33),
                 (50, 31), (61, 33)]:
        c.put(x, y, "d")
    settle(c)
    c.fill(2, 2, 3, 3, ".")
    c.put(2, 2, "P")
    c.fill(62, 34, 63, 35, ".")
    c.put(63, 35, "X")
    c.time, c.require, c.dpoints, c.dextra = 140, 35, 3, 8
    return c


# --- F: the hourglass ----------------------------------------------------------

def cave_f():
    c, r = new("F", "Hourglass",
               ["The upper bowl of the hourglass is full of diamonds and",
                "rocks, and they trickle one by one through the slime in its",
                "neck. Stand beside the heap that grows below and pick the",
                "diamonds off it; never stand under the stream."],
               40, 46, "copper")
    # The upper bowl: a funnel of wall down to the slime in its neck.
    for y in range(3, 20):
        left, right = 2 + (y - 3), 38 - (y - 3)
        if left >= 20:
            break
        c.hline(3, left, y, "w")
        c.hline(right, 38, y, "w")
        for x in range(left + 1, right):
            c.put(x, y, "d" if r.random() < 0.55 else "r")
    c.hline(3, 38, 3, "w")
    c.fill(2, 2, 39, 2, ".")
    c.vline(2, 2, 44, ".")
    c.vline(39, 2, 44, ".")
    c.put(20, 20, "s")
    c.hline(3, 19, 20, "w")
    c.hline(21, 38, 20, "w")
    # The lower bowl: an empty hall with a sand floor.
    c.fill(4, 21, 36, 40, " ")
    c.vline(3, 21, 40, "w")
    c.vline(37, 21, 40, "w")
    for y in (26, 33):
        c.put(3, y, ".")
        c.put(37, y, ".")
    # Side passages down from the top, with a few diamonds of their own.
    scatter(c, r, 2, 21, 2, 44, "d", 3)
    scatter(c, r, 38, 21, 39, 44, "d", 4)
    scatter(c, r, 2, 41, 39, 45, "r", 12)
    scatter(c, r, 2, 41, 39, 45, "d", 6)
    c.put(2, 2, "P")
    c.put(39, 45, "X")
    c.time, c.require, c.dpoints, c.dextra = 170, 45, 3, 6
    c.permeable = 12
    return c


# --- G: the mill ----------------------------------------------------------------

def cave_g():
    c, r = new("G", "Mill Race",
               ["A magic wall runs the length of the mill, under a hillside",
                "of loose rock. Start it with the first rock and it grinds",
                "for a quarter of the time: undercut the hill as fast as you",
                "can, and gather the diamonds in the race below."],
               64, 30, "rust")
    # The hillside: stacks of rock on the sand, broken by seams of sand.
    for x in range(3, 63):
        top = 4 + r.randrange(5)
        for y in range(top, 15):
            if r.random() < 0.8:
                c.put(x, y, "r")
    c.hline(2, 63, 15, ".")
    # The drop: empty rows over the magic wall, the race beneath it.
    c.fill(3, 16, 62, 19, " ")
    c.hline(3, 62, 20, "M")
    c.fill(3, 21, 62, 22, " ")
    c.hline(3, 62, 23, "w")
    c.vline(2, 16, 22, ".")
    c.vline(63, 16, 22, ".")
    scatter(c, r, 2, 24, 63, 29, "r", 25)
    scatter(c, r, 2, 24, 63, 29, "d", 8)
    c.fill(2, 2, 4, 3, ".")
    c.put(2, 2, "P")
    c.put(63, 29, "X")
    c.time, c.require, c.dpoints, c.dextra = 160, 99, 1, 3
    return c


# --- I: the amoeba let loose ---------------------------------------------------

def cave_i():
    c, r = new("I", "Green Tide",
               ["The amoeba is loose in the lowlands and nothing holds it",
                "back. It grows faster as its time runs out and then sets to",
                "stone where it stands. Take the diamonds in its path first,",
                "and be out of its way when it sets."],
               64, 36, "night", key="H")
    scatter(c, r, 2, 2, 63, 35, "r", 70)
    scatter(c, r, 2, 2, 63, 35, " ", 90)
    for x, y in [(3, 33), (4, 34), (6, 32), (3, 30)]:
        c.put(x, y, "a")
    for y in (8, 16, 26):
        c.hline(8 + (y % 3) * 6, 30 + (y % 5) * 4, y, "w")
    # Most of the diamonds lie in the lowlands, in the amoeba's way.
    scatter(c, r, 2, 14, 40, 35, "d", 40)
    scatter(c, r, 2, 2, 63, 35, "d", 14)
    settle(c)
    c.fill(2, 2, 4, 4, ".")
    c.put(3, 3, "P")
    c.fill(60, 2, 63, 4, ".")
    c.put(63, 2, "X")
    c.time, c.require, c.dpoints, c.dextra = 130, 45, 4, 8
    c.amoeba = 28
    c.hints = ["--wp 4,20 --wp 12,33"]
    return c


# --- J: galleries that close ------------------------------------------------------

def cave_j():
    c, r = new("J", "Closing Time",
               ["Long galleries run across the cave, each with an expanding",
                "wall at one end. The wall creeps along until something is in",
                "its way: the diamonds hold it back, and so do you. Take each",
                "gallery from its far end, and keep a door behind you."],
               64, 34, "lilac")
    scatter(c, r, 2, 2, 63, 33, "r", 50)
    for i, y in enumerate((5, 10, 15, 20, 25, 30)):
        c.hline(2, 63, y - 1, "w")
        c.hline(2, 63, y + 1, "w")
        c.hline(3, 62, y, " ")
        left = i % 2 == 0
        c.put(2 if left else 63, y, "w")
        c.put(3 if left else 62, y, "x")
        xs = sorted(r.sample(range(8, 58), 5))
        for x in xs:
            c.put(x, y, "d")
        for x in sorted(r.sample(range(6, 60), 4)):
            if c.get(x, y - 1) == "w":
                c.put(x, y - 1, ".")
            if c.get(x + 1, y + 1) == "w":
                c.put(x + 1, y + 1, ".")
    scatter(c, r, 2, 2, 63, 33, "d", 8)
    settle(c)
    c.fill(2, 2, 3, 3, ".")
    c.put(2, 2, "P")
    c.put(63, 33, "X")
    c.time, c.require, c.dpoints, c.dextra = 160, 28, 5, 10
    return c


# --- K: the amoeba harvested by the magic wall ----------------------------------------

def cave_k():
    c, r = new("K", "Harvest Moon",
               ["The amoeba grows in the fields under the magic wall. When",
                "the wall starts, all the amoeba below it turns to diamonds:",
                "wait for a good crop, then drop a rock on the wall. Wait too",
                "long and the amoeba climbs the chimneys past the wall, and",
                "the harvest is lost."],
               64, 40, "classic")
    scatter(c, r, 2, 2, 63, 13, "r", 45)
    scatter(c, r, 2, 2, 63, 13, "d", 10)
    # The wall across the cave, magic in the middle, rocks waiting above.
    c.hline(2, 63, 16, "w")
    c.hline(18, 46, 16, "M")
    c.hline(2, 63, 15, ".")
    for x in (22, 27, 32, 37, 42):
        c.put(x, 14, "r")
    # Two chimneys from the fields up past the wall.
    for x in (5, 59):
        c.vline(x - 1, 9, 16, "w")
        c.vline(x + 1, 9, 16, "w")
        c.vline(x, 9, 16, ".")
    # The fields, with the amoeba sown near the top.
    scatter(c, r, 2, 17, 63, 39, "w", 40)
    scatter(c, r, 2, 17, 63, 39, "r", 30)
    for x, y in [(14, 19), (50, 19)]:
        c.put(x, y, "a")
    c.fill(2, 2, 3, 3, ".")
    c.put(2, 2, "P")
    c.fill(62, 2, 63, 3, ".")
    c.put(63, 2, "X")
    c.time, c.require, c.dpoints, c.dextra = 200, 99, 1, 2
    c.amoeba = 45
    c.hints = ["--prefix RDRRRRRRRRRRRRRRRRRRDDDDDDDDDDDD --wait 268 --drop 22,14"]
    return c


# --- X2: two heroes -----------------------------------------------------------------

ROWS_X2 = [
    "WWWWWWWWWWWWWWWWWWWW",
    "WP.d.d.d.w.d.d.d.d.W",
    "W.d.d.d.dw.P.d.d.d.W",
    "W.d.d.d.dw.d.dwd.d.W",
    "Wd.d.d.d.w.d.dwd.d.W",
    "W.d.d.d.dw.w.wwwww.W",
    "Wd.d.d.d.w.d.d.d.d.W",
    "W.d.d.d.dwd.d.d.d.dW",
    "Wd.d.d.d.w.wwwww.w.W",
    "W.d.d.d.dw.d.d.d.w.W",
    "Wd.d.d.d.w.d.d.d.wdW",
    "W.d.d.d.dw.wwwwwww.W",
    "W........w........XW",
    "WWWWWWWWWWWWWWWWWWWW",
]


def cave_x2():
    c, r = new("X2", "Twins",
               ["Two of you this time, and both do as you say. Where one",
                "runs into a wall the other goes on alone: that is how you",
                "steer them apart."],
               20, 14, "frost")
    c.stamp(1, 1, ROWS_X2)
    c.time, c.require, c.dpoints, c.dextra = 30, 50, 5, 10
    return c


# --- L: the great heap ------------------------------------------------------------------

def cave_l():
    c, r = new("L", "Rockslide",
               ["A mountain of loose rock with diamonds all through it, held",
                "up by nothing but the sand around it. Every tunnel you dig",
                "at its foot starts a slide: let it come down, then pick the",
                "diamonds out of the rubble."],
               64, 40, (10, 12, 9))
    for y in range(8, 33):
        half = (y - 8) * 4 // 5 + 1
        for x in range(32 - half, 33 + half):
            p = r.random()
            c.put(x, y, "d" if p < 0.2 else "." if p < 0.45 else "r")
    c.hline(3, 62, 33, "w")
    c.put(2, 33, ".")
    c.put(63, 33, ".")
    scatter(c, r, 2, 34, 63, 39, "r", 20)
    scatter(c, r, 2, 34, 63, 39, "d", 6)
    scatter(c, r, 2, 2, 63, 32, " ", 60)
    settle(c)
    c.fill(2, 2, 3, 3, ".")
    c.put(2, 2, "P")
    c.put(63, 39, "X")
    c.time, c.require, c.dpoints, c.dextra = 160, 48, 2, 5
    return c


# --- M: hedges for the amoeba's field -----------------------------------------------------

def cave_m():
    c, r = new("M", "Hedgerow",
               ["The amoeba's field has no fence along its top. An expanding",
                "wall waits at the end of each open side: dig along the edge",
                "from it and the hedge grows in behind you. Close both sides",
                "before the amoeba gets out, and the field turns to diamonds;",
                "the diamond in the bottom fence lets you in."],
               60, 36, "rose")
    scatter(c, r, 2, 2, 59, 35, "r", 70)
    c.fill(13, 12, 47, 27, ".")
    c.vline(13, 17, 27, "w")
    c.put(12, 16, "w")
    c.put(13, 16, "x")
    c.vline(30, 16, 20, "w")
    c.vline(47, 21, 27, "w")
    c.put(48, 20, "w")
    c.put(47, 20, "x")
    c.hline(13, 47, 27, "w")
    c.put(22, 27, "d")
    for x, y in [(27, 17), (44, 21)]:
        c.put(x, y, "a")
    scatter(c, r, 2, 2, 59, 14, "d", 8)
    scatter(c, r, 2, 28, 59, 35, "d", 6)
    settle(c)
    c.fill(2, 2, 3, 3, ".")
    c.put(2, 2, "P")
    c.put(59, 35, "X")
    c.time, c.require, c.dpoints, c.dextra = 200, 99, 1, 2
    c.amoeba = 30
    c.hints = ["--prefix RRRRRRRRRRRRDDDDDDDDDDDDDDRRRRRRRRRRRRRRRURRRRRRRRRRRRRRRRRDDDDDLLLLLLLLLLLLLLLU",
               "--wait amoeba"]
    return c


# --- H: islands in the void -------------------------------------------------------------

def cave_h():
    c, r = new("H", "Floating Islands",
               ["Islands of sand hang in a great void, with diamonds inside",
                "them and rocks on top. Squares and butterflies circle the",
                "islands. Cross the void when the way is clear, and mind that",
                "every tunnel you dig changes the way they fly."],
               64, 44, "ice", fill=" ", key="I")
    islands = []
    tries = 0
    while len(islands) < 14 and tries < 500:
        tries += 1
        x, y = 6 + r.randrange(52), 6 + r.randrange(32)
        if any(abs(x - a) < 11 and abs(y - b) < 8 for a, b in islands):
            continue
        islands.append((x, y))
        cells = set()
        cx, cy = x, y
        while len(cells) < 20 + r.randrange(12):
            cells.add((cx, cy))
            dx, dy = r.choice(((1, 0), (-1, 0), (0, 1), (0, -1), (1, 0), (-1, 0)))
            cx = min(max(cx + dx, x - 5), x + 5)
            cy = min(max(cy + dy, y - 3), y + 3)
        # Round it off: fill the nooks.
        for _ in range(2):
            for a in range(x - 5, x + 6):
                for b in range(y - 3, y + 4):
                    if sum((a + e, b + f) in cells
                           for e, f in ((1, 0), (-1, 0), (0, 1), (0, -1))) >= 3:
                        cells.add((a, b))
        for a, b in cells:
            c.put(a, b, ".")
        inner = [(a, b) for a, b in sorted(cells)
                 if all((a + e, b + f) in cells for e, f in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        for a, b in r.sample(inner, min(3, len(inner))):
            c.put(a, b, "d")
        tops = [(a, b) for a, b in sorted(cells) if (a, b - 1) not in cells]
        for a, b in r.sample(tops, min(2, len(tops))):
            c.put(a, b - 1, "r")
    # Every other island has a guard circling it.
    for i, (x, y) in enumerate(islands):
        if i % 2:
            continue
        for b in range(y, 1, -1):
            if c.get(x, b) == " ":
                c.put(x, b, "O" if i % 4 == 0 else "B")
                break
    c.fill(2, 2, 4, 3, ".")
    c.put(2, 2, "P")
    c.fill(61, 42, 63, 43, ".")
    c.put(63, 43, "X")
    c.time, c.require, c.dpoints, c.dextra = 150, 40, 5, 10
    return c


CAVES = {c: globals()["cave_" + c.lower()] for c in
         "A B C D E F G H I J K L M X1 X2".split()}
