"""The fourth episode, "Wings": butterfly hunts. The diamonds lying about
never suffice; the rest come from butterflies brought down by rocks: in
wells, in cages with sand lids, in halls under a ceiling of rock, in
galleries they patrol. Each cave asks for a number of butterflies on top of
the diamonds lying in it.

Drawn by a generator (the same numbers every run); the draw and the time
limit of each cave are pinned in quarvel4.json.
"""
import gen
import parts

NAME = "QUARVEL4"
TITLE = "fourth episode"
E = gen.Episode(NAME, TITLE, __file__)


def need(c, kills):
    """The diamonds lying in the cave plus nine for every butterfly that has
    to be brought down."""
    return c.count("d") + 9 * kills


def wells(c, r, xs, y, depth):
    for x in xs:
        parts.shaft(c, x, y, depth if isinstance(depth, int) else r.randint(*depth),
                    enemy=r.choice("bc"))


def hall(c, x1, y1, x2, y2, r, butterflies, ceiling_rocks=0.5):
    """An empty hall under a ceiling of sand with rocks lying on it."""
    c.fill(x1, y1, x2, y2, " ")
    c.hline(x1, x2, y1 - 1, ".")
    for x in range(x1, x2 + 1):
        if r.random() < ceiling_rocks:
            c.put(x, y1 - 2, "r")
    spots = [(x, y) for x in range(x1 + 1, x2) for y in range(y1 + 1, y2)]
    for x, y in r.sample(spots, butterflies):
        c.put(x, y, r.choice("bBcC"))
    c.hline(x1 - 1, x2 + 1, y2 + 1, "w")
    c.vline(x1 - 1, y1, y2 + 1, "w")
    c.vline(x2 + 1, y1, y2 + 1, "w")


def gallery(c, r, x1, x2, y, plugs):
    """A one-high corridor a butterfly walks up and down, with sand plugs in
    its roof under rocks."""
    c.hline(x1 - 1, x2 + 1, y - 1, "w")
    c.hline(x1, x2, y, " ")
    c.hline(x1 - 1, x2 + 1, y + 1, "w")
    c.put(x1 - 1, y, "w")
    c.put(x2 + 1, y, "w")
    c.put(r.randint(x1, x2), y, r.choice("bB"))
    for x in r.sample(range(x1 + 1, x2), plugs):
        c.put(x, y - 1, ".")
        c.put(x, y - 2, "r")


def cave_a():
    c, r = E.base("A", "First Wings",
                  ["Three butterflies in cages with rocks on their sand lids. The",
                   "diamonds lying here are not enough: bring one down."],
                  scheme="sunset")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.02, diamonds=0.025)
    for x, y in ((5, 7), (17, 12), (29, 7)):
        parts.cage(c, x, y, 5, 2, r.choice("bc"), rocks_on_lid=(2, 4))
    return E.finish(c, 0, 200, require=need(c, 1))


def cave_b():
    c, r = E.base("B", "Wells",
                  ["Each well holds a butterfly under a plug of sand with a rock",
                   "on it. Take the plug from the side and stand back."],
                  scheme="night")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.03, diamonds=0.02)
    wells(c, r, (6, 13, 20, 27, 34), 6, 5)
    c.hline(2, 39, 15, "w")
    for x in (4, 20, 36):
        c.put(x, 15, ".")
    return E.finish(c, 0, 200, require=need(c, 2))


def cave_c():
    c, r = E.base("C", "Ballroom",
                  ["Four butterflies dance in a hall under a ceiling of rocks.",
                   "Dig along the ceiling and let it fall."], scheme="rose")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.02, diamonds=0.02)
    hall(c, 6, 8, 34, 15, r, 4, 0.6)
    return E.finish(c, 0, 200, require=need(c, 2))


def cave_d():
    c, r = E.base("D", "Nets",
                  ["Cages of every size, and rocks on every lid."], scheme="desert")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.03, diamonds=0.02)
    for x, y, w, h in ((3, 5, 3, 2), (11, 6, 5, 3), (21, 5, 7, 2), (31, 6, 4, 3),
                       (6, 14, 6, 2), (18, 15, 3, 3), (27, 14, 8, 2)):
        rocks = [dx for dx in range(1, w + 1) if r.random() < 0.5] or [1]
        parts.cage(c, x, y, w, h, r.choice("bBcC"), rocks_on_lid=rocks)
    return E.finish(c, 0, 200, require=need(c, 3))


def cave_e():
    c, r = E.base("E", "Deep Wells",
                  ["Deeper wells in stonier ground."], scheme="slate")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.1, diamonds=0.02)
    wells(c, r, (5, 11, 17, 23, 29, 35), 5, (5, 9))
    return E.finish(c, 0, 200, require=need(c, 3))


def cave_f():
    c, r = E.base("F", "Swarm",
                  ["Eight cages in two rows: bring down five of them."],
                  scheme="clay")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.02, diamonds=0.01)
    for row, y in enumerate((6, 15)):
        for i in range(4):
            x = 3 + i * 9 + row * 2
            parts.cage(c, x, y, 4, 2, r.choice("bc"), rocks_on_lid=(1, 3))
    return E.finish(c, 0, 200, require=need(c, 5))


def cave_g():
    c, r = E.base("G", "Galleries",
                  ["Butterflies walk to and fro along narrow galleries. The rock",
                   "over a plug must fall just as one passes under it."],
                  scheme="jungle")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.03, diamonds=0.03)
    for y in (6, 11, 16):
        x1 = r.randint(4, 10)
        gallery(c, r, x1, x1 + r.randint(18, 25), y, 3)
    return E.finish(c, 0, 220, require=need(c, 2))


def cave_h():
    c, r = E.base("H", "Flutterby",
                  ["A wider cave with every kind of trap so far."], w=48, h=26,
                  scheme="lilac")
    parts.field(c, 2, 2, 47, 25, r, rocks=0.04, diamonds=0.02)
    wells(c, r, (5, 11), 5, 5)
    for x in (18, 28):
        parts.cage(c, x, 6, 5, 2, r.choice("bc"), rocks_on_lid=(2, 4))
    hall(c, 8, 16, 26, 21, r, 2, 0.6)
    gallery(c, r, 31, 45, 17, 3)
    return E.finish(c, 0, 240, require=need(c, 4))


def cave_i():
    c, r = E.base("I", "Two by Two",
                  ["Wells in pairs, each pair under one long rock."], scheme="ice")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.03, diamonds=0.02)
    for x in (5, 14, 23, 32):
        wells(c, r, (x, x + 3), 6, 6)
    return E.finish(c, 0, 200, require=need(c, 4))


def cave_j():
    c, r = E.base("J", "Open Nets",
                  ["These cages have no lids: the butterflies stay in their",
                   "rooms only while you do not dig them a way out."],
                  scheme="frost")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.04, diamonds=0.02)
    for x, y in ((4, 5), (16, 5), (28, 5), (10, 14), (22, 14)):
        c.fill(x, y, x + 6, y + 3, " ")
        c.hline(x - 1, x + 7, y + 4, "w")
        c.put(x + 3, y + 2, r.choice("bc"))
        for dx in (1, 3, 5):
            c.put(x + dx, y - 2, "r")
    return E.finish(c, 0, 200, require=need(c, 3))


def cave_k():
    c, r = E.base("K", "Rockfall Garden",
                  ["Half the cave is a hall of butterflies, the other half the",
                   "rock above it."], scheme="ember")
    parts.field(c, 2, 2, 39, 10, r, rocks=0.25, diamonds=0.04)
    hall(c, 3, 13, 38, 19, r, 5, 0.3)
    return E.finish(c, 0, 200, require=need(c, 3), exit_=(39, 2))


def cave_l():
    c, r = E.base("L", "Wing and Claw",
                  ["Squares guard the way between the wells."], scheme="copper")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.03, diamonds=0.02)
    wells(c, r, (6, 14, 22, 30), 4, 5)
    c.hline(2, 38, 13, " ")
    c.hline(2, 38, 12, "w")
    c.hline(2, 38, 14, "w")
    for x in (3, 37):
        c.put(x, 12, ".")
    c.put(20, 13, "O")
    c.put(30, 13, "Q")
    c.put(39, 13, ".")
    return E.finish(c, 0, 200, require=need(c, 3))


def cave_m():
    c, r = E.base("M", "Hunting Ground",
                  ["A wide hunting ground: wells, cages and a hall."], w=50, h=30,
                  scheme="classic")
    parts.field(c, 2, 2, 49, 29, r, rocks=0.05, diamonds=0.015)
    wells(c, r, (6, 12, 18), 5, 6)
    for x in (27, 36):
        parts.cage(c, x, 5, 5, 3, r.choice("bc"), rocks_on_lid=(1, 3, 5))
    hall(c, 5, 19, 25, 25, r, 3, 0.5)
    for y in (17, 23):
        gallery(c, r, 30, 46, y, 4)
    return E.finish(c, 0, 280, require=need(c, 6))


def cave_n():
    c, r = E.base("N", "Night Moths",
                  ["Hardly a diamond lies here: they all have wings."],
                  scheme="night")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.04, diamonds=0.005)
    wells(c, r, (5, 12, 19, 26, 33), 4, (4, 6))
    for y in (14, 18):
        gallery(c, r, 5, 36, y, 5)
    return E.finish(c, 0, 220, require=need(c, 5))


def cave_o():
    c, r = E.base("O", "Rock Hive",
                  ["Butterflies nest in hollows of a rocky hillside. Undercut the",
                   "rock over a hollow and it caves in."], scheme="ochre")
    parts.field(c, 2, 2, 39, 21, r, rocks=0.12, diamonds=0.02)
    for x, y in ((6, 6), (16, 5), (27, 7), (35, 5), (10, 14), (21, 15), (32, 14)):
        c.fill(x - 1, y - 1, x + 1, y + 1, " ")
        c.hline(x - 2, x + 2, y + 2, "w")
        c.put(x, y, r.choice("bc"))
        c.hline(x - 1, x + 1, y - 2, ".")
        c.put(x, y - 3, "r")
    return E.finish(c, 0, 220, require=need(c, 4))


def cave_p():
    c, r = E.base("P", "Migration",
                  ["The butterflies gather for their flight south: the biggest",
                   "hunt of all, in the biggest cave of the episode."], w=56, h=32,
                  scheme="rust")
    parts.field(c, 2, 2, 55, 31, r, rocks=0.06, diamonds=0.01)
    wells(c, r, (5, 11, 17, 23), 5, (5, 7))
    for x in (31, 40, 49):
        parts.cage(c, x - 2, 6, 4, 3, r.choice("bc"), rocks_on_lid=(1, 4))
    hall(c, 5, 20, 27, 27, r, 4, 0.55)
    for y in (18, 23, 28):
        gallery(c, r, 32, 52, y, 4)
    return E.finish(c, 0, 300, require=need(c, 8))


def small(cave, title, notes, scheme, draw, kills, exit_=None):
    c, r = E.base(cave, title, notes, w=20, h=14, scheme=scheme)
    draw(c, r)
    return E.finish(c, 0, 40, require=need(c, kills), dpoints=10, dextra=20, exit_=exit_)


def cave_x1():
    def draw(c, r):
        wells(c, r, (6, 10, 14), 4, 5)
    return small("X1", "Wishing Wells", ["Three wells, three wishes."], "ice", draw, 2)


def cave_x2():
    def draw(c, r):
        hall(c, 3, 6, 18, 10, r, 3, 0.7)
    return small("X2", "Dance Floor", ["Let the ceiling come down on the dancers."],
                 "rose", draw, 2, exit_=(19, 2))


def cave_x3():
    def draw(c, r):
        for x in (3, 11):
            parts.cage(c, x, 6, 5, 2, r.choice("bc"), rocks_on_lid=(1, 3, 5))
    return small("X3", "Two Nets", ["Two cages, two chances."], "sunset", draw, 1)


def cave_x4():
    def draw(c, r):
        wells(c, r, (4, 8, 12, 16), 4, 6)
    return small("X4", "Last Flight", ["Four wells and the last of the butterflies."],
                 "lilac", draw, 3)


CAVES = {"A": cave_a, "B": cave_b, "C": cave_c, "D": cave_d, "E": cave_e,
         "F": cave_f, "G": cave_g, "H": cave_h, "I": cave_i, "J": cave_j,
         "K": cave_k, "L": cave_l, "M": cave_m, "N": cave_n, "O": cave_o,
         "P": cave_p, "X1": cave_x1, "X2": cave_x2, "X3": cave_x3, "X4": cave_x4}
