"""The first episode, "First Steps": drawn by hand, one thing at a time.

A digging and diamonds, B falling rocks, C rolling heaps, D pushing, E squares,
F butterflies, G amoeba, H all of those together, I magic walls, J slime,
K expanding walls, L the exit bonus against the clock, M to P the lessons
mixed and harder. The intermissions are small bonus rooms.
"""
from cavelib import Cave, SCHEMES

NAME = "QUARVEL1"
TITLE = "first episode"

ROWS_A = [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WP.....................................W",
    "W......................................W",
    "W...d...........d.............d........W",
    "W..............     ...................W",
    "W.........wwwwwwwwwwww........wwwww....W",
    "W......................................W",
    "W.......  ......d..............d.......W",
    "W..d....  .............................W",
    "W...................wwwww..............W",
    "W.......d..............................W",
    "W.............................d........W",
    "W.....wwwwwww..........     ...........W",
    "W....................d.................W",
    "W...............................wwwwww.W",
    "W...d..................................W",
    "W..........d..............d............W",
    "W.............    .....................W",
    "W......wwwwwwww........................W",
    "W.................................d....W",
    "W.....................................XW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
]

ROWS_B = [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WP.........r.......r........r..........W",
    "W..........d.......d........d..........W",
    "W......................................W",
    "W...rrr......wwwwwww......rrrr.........W",
    "W...ddd...................dddd.........W",
    "W......................................W",
    "W.......r.......r.......r.......r......W",
    "W.......d.......d.......d.......d......W",
    "W......................................W",
    "Wwwwwwwwwwww.....rrrrrrr.....wwwwwwwwwwW",
    "W................ddddddd...............W",
    "W......................................W",
    "W..r.....r.....r......     ....r.....r.W",
    "W..d.....d.....d......     ....d.....d.W",
    "W......................................W",
    "W.....wwwwwwwwww..........wwwwwwwwww...W",
    "W......................................W",
    "W....r.r.r.r.r.........................W",
    "W....d.d.d.d.d.........................W",
    "W.....................................XW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
]

ROWS_C = [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WP.....................................W",
    "W.....................     ............W",
    "W....d...........d....     ......d.....W",
    "W....r..........rd....     .....rdr....W",
    "W...rrr........rrrr...     ....rrrrr...W",
    "W..rrrrr......rrrrrr..     ...rrrrrrr..W",
    "W.wwwwwwww...wwwwwwww.     ..wwwwwwwww.W",
    "W.....................     ............W",
    "W.........                 ............W",
    "W.........  d       d      ............W",
    "W.........  r       r      ............W",
    "W.........  w  d d  w      ............W",
    "W.........     r r         ............W",
    "W.........     w w         .....d......W",
    "W..........................d...d.d.....W",
    "W.......r.r.r.r.r.........d.d.d.d.d....W",
    "W.......d.d.d.d.d......................W",
    "W..wwwwwwwwwwwwwwwww...................W",
    "W.......................d....d.......d.W",
    "W.....................................XW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
]


def from_rows(rows):
    c = Cave(len(rows[0]), len(rows), border=None)
    c.stamp(1, 1, rows)
    return c


def cave_a():
    c = from_rows(ROWS_A)
    c.title = 'cave A: "Dig In"'
    c.notes = ["Nothing here but sand, walls and diamonds: dig your way about,",
               "pick up ten diamonds and the exit in the lower right opens."]
    c.time, c.require, c.dpoints, c.dextra = 150, 10, 5, 10
    c.scheme = SCHEMES["classic"]
    return c


def cave_b():
    c = from_rows(ROWS_B)
    c.title = 'cave B: "Rockfall"'
    c.notes = ["Every diamond here lies under a rock. Take it from the side and",
               "step away: the rock comes down where you stood. Never wait",
               "underneath."]
    c.time, c.require, c.dpoints, c.dextra = 150, 20, 5, 10
    c.scheme = SCHEMES["ember"]
    return c


def cave_c():
    c = from_rows(ROWS_C)
    c.title = 'cave C: "Loose Heaps"'
    c.notes = ["Rocks and diamonds roll off walls, off rocks and off each other.",
               "Dig beside a heap and see which way it comes down before you go",
               "under it."]
    c.time, c.require, c.dpoints, c.dextra = 150, 22, 5, 10
    c.scheme = SCHEMES["ice"]
    return c


def cave_d():
    c = Cave(40, 22)
    c.title = 'cave D: "Shove Along"'
    c.notes = ["Walk into a rock from the side and keep pushing: it moves when",
               "there is room behind it. Rocks pushed over a hole in the floor",
               "drop out of the way."]

    def tunnel(y, rocks, holes, diamonds, way_in):
        c.hline(2, 39, y - 1, "w")
        c.hline(2, 39, y, " ")
        c.hline(2, 39, y + 1, "w")
        for x in way_in:
            c.put(x, y - 1, ".")
        for x in holes:
            c.stamp(x - 1, y + 1, ["w w", "w w", "www"])
        for x in rocks:
            c.put(x, y, "r")
        for x in diamonds:
            c.put(x, y, "d")

    tunnel(4, [35, 26, 13], [31, 22, 9], [37, 29, 28, 19, 17, 6, 3], [39])
    c.put(2, 5, ".")
    tunnel(11, [5, 16, 27], [9, 20, 31], [3, 11, 13, 22, 24, 33, 35], [2])
    c.put(39, 12, ".")
    tunnel(17, [34, 23, 12], [30, 19, 8], [37, 28, 26, 17, 15, 5, 3], [39])
    c.put(2, 18, ".")
    c.put(2, 2, "P")
    c.put(39, 20, "X")
    for x, y in [(12, 8), (25, 7), (33, 8), (6, 14), (18, 14), (29, 15), (22, 21), (33, 21)]:
        c.put(x, y, "d")
    c.time, c.require, c.dpoints, c.dextra = 180, 24, 5, 10
    c.scheme = SCHEMES["moss"]
    return c


def cave_e():
    c = Cave(40, 22)
    c.title = 'cave E: "Square Dance"'
    c.notes = ["Squares go round and round, keeping a wall on their left, and",
               "blow up when they touch you. Time your grab for the diamonds",
               "in their rooms, or drop a rock on them from above."]
    room = ["wwwwwwwwww",
            "w        w",
            "w d ww d w",
            "w   ww    ",
            "w        w",
            "wwwwwwwwww"]
    for x in (4, 16, 28):
        c.stamp(x, 5, room)
        c.put(x + 3, 6, "Q")
        c.put(x + 3, 3, "r")
        c.put(x + 3, 4, ".")
    # The roofs have a gap under each rock.
    for x in (4, 16, 28):
        c.put(x + 3, 5, ".")
    # A corridor along the bottom with two squares on patrol.
    c.hline(3, 38, 15, "w")
    c.hline(3, 38, 16, " ")
    c.hline(3, 38, 17, "w")
    c.stamp(12, 16, ["O"])
    c.stamp(28, 16, ["Q"])
    c.put(3, 16, "w")
    c.put(38, 16, "w")
    for x in (8, 20, 32):
        c.put(x, 15, ".")
        c.put(x, 17, ".")
    for x, y in [(3, 3), (12, 3), (24, 3), (36, 3), (6, 12), (18, 12),
                 (30, 12), (37, 11), (5, 19), (14, 20), (25, 19), (33, 20)]:
        c.put(x, y, "d")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.time, c.require, c.dpoints, c.dextra = 150, 16, 5, 10
    c.scheme = SCHEMES["desert"]
    return c


def cave_f():
    c = Cave(40, 22)
    c.title = 'cave F: "Butterfly Nets"'
    c.notes = ["Butterflies turn the other way round from squares, and a rock",
               "dropped on one leaves nine diamonds behind. Dig out the sand",
               "under a rock over a cage and stand clear."]
    # Four cages, each with a butterfly, a sand lid and a rock over it.
    cage = ["w.....w",
            "w     w",
            "w     w",
            "w     w",
            "wwwwwww"]
    for i, x in enumerate((3, 12, 21, 30)):
        y = 6 if i % 2 == 0 else 9
        c.stamp(x, y, cage)
        c.put(x + 3, y + 2, "C" if i % 2 == 0 else "b")
        c.put(x + 2, y - 1, "r")
        c.put(x + 4, y - 1, "r")
    c.hline(2, 39, 17, "w")
    for x in (6, 19, 33):
        c.put(x, 17, ".")
    for x, y in [(10, 3), (27, 3), (37, 8), (9, 19), (24, 20), (36, 19)]:
        c.put(x, y, "d")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.time, c.require, c.dpoints, c.dextra = 180, 20, 5, 10
    c.scheme = SCHEMES["sunset"]
    return c


def cave_g():
    c = Cave(40, 22)
    c.title = 'cave G: "Green Room"'
    c.notes = ["The amoeba grows into sand and empty space. Shut in, it fills",
               "its room and turns to diamonds; left too long it sets to rock.",
               "Keep its room closed until then: the diamond in the roof is",
               "your door."]
    c.frame(14, 8, 27, 15, "w")
    c.put(20, 8, "d")
    c.put(20, 14, "a")
    # Rocks on shelves around the room, and the lying diamonds.
    for x in (5, 9, 31, 35):
        c.hline(x - 1, x + 1, 12, "w")
        c.put(x, 11, "r")
        c.put(x, 10, "d")
    c.stamp(16, 3, ["r.r.r.r.r", "d.d.d.d.d"])
    for x, y in [(3, 18), (12, 19), (28, 19), (37, 17), (20, 18)]:
        c.put(x, y, "d")
    c.hline(8, 32, 17, "w")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.hints = ["--guard 20,8 --collect 14 --wp 20,7 --wait amoeba"]
    c.time, c.require, c.dpoints, c.dextra = 240, 40, 3, 6
    c.amoeba = 25
    c.scheme = SCHEMES["jungle"]
    return c


def cave_h():
    c = Cave(40, 22)
    c.title = 'cave H: "Crossroads"'
    c.notes = ["Everything so far in one cave: heaps to loosen, rocks to shove,",
               "squares on patrol and two butterflies in a cage of their own."]
    # North-west: heaps on shelves.
    c.stamp(3, 3, ["  d   d  ",
                   " rrr rdr ",
                   "wwwwwwwww"])
    # North-east: a tunnel of rocks to push into pits.
    c.hline(22, 39, 3, "w")
    c.hline(22, 38, 4, " ")
    c.hline(22, 39, 5, "w")
    c.put(39, 4, ".")
    for x in (34, 27):
        c.put(x, 4, "r")
    for x in (31, 24):
        c.stamp(x - 1, 5, ["w w", "www"])
    for x in (37, 36, 29, 25, 23):
        c.put(x, 4, "d")
    # The middle: a crossing of two corridors, each with a square.
    c.hline(2, 39, 11, " ")
    c.hline(2, 39, 10, "w")
    c.hline(2, 39, 12, "w")
    c.vline(20, 7, 16, " ")
    c.vline(19, 7, 16, "w")
    c.vline(21, 7, 16, "w")
    c.put(20, 6, "w")
    c.put(20, 17, "w")
    c.put(8, 11, "O")
    c.put(32, 11, "Q")
    c.put(20, 14, "q")
    for x in (5, 14, 26, 35):
        c.put(x, 10, ".")
        c.put(x, 12, ".")
    # South: a butterfly cage with rocks above its sand lid.
    c.stamp(26, 15, ["r.r.r",
                     ".....",
                     "w...w",
                     "w   w",
                     "w   w",
                     "wwwww"])
    c.stamp(27, 18, ["b B"])
    c.put(28, 19, " ")
    for x, y in [(3, 8), (11, 7), (6, 15), (12, 18), (3, 20), (16, 20), (24, 8), (37, 15)]:
        c.put(x, y, "d")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.time, c.require, c.dpoints, c.dextra = 200, 22, 5, 10
    c.scheme = SCHEMES["slate"]
    return c


def intermission(title, notes, rows, time, require, scheme, hints=()):
    c = from_rows(rows)
    c.title = title
    c.notes = notes
    c.hints = list(hints)
    c.time, c.require, c.dpoints, c.dextra = time, require, 10, 20
    c.scheme = SCHEMES[scheme]
    return c


def cave_x1():
    return intermission(
        'intermission X1: "Treasure Box"',
        ["A room full of diamonds and a short time: a life for coming,",
         "points for every diamond, and the exit for twenty of them."],
        ["WWWWWWWWWWWWWWWWWWWW",
         "WP.d.d.d.d.d.d.d.d.W",
         "W.d.d.d.d.d.d.d.d..W",
         "W..................W",
         "W.wwwwwwww.wwwwwwwwW",
         "W..d.d.d.d.d.d.d.d.W",
         "W.d.d.d.d.d.d.d.d..W",
         "W..................W",
         "Wwwwwwwww.wwwwwwww.W",
         "W.d.d.d.d.d.d.d.d..W",
         "W..d.d.d.d.d.d.d.d.W",
         "W..................W",
         "W.................XW",
         "WWWWWWWWWWWWWWWWWWWW"],
        25, 20, "clay")


def cave_i():
    c = Cave(40, 22)
    c.title = 'cave I: "Alchemy"'
    c.notes = ["A rock that falls onto the magic wall starts it, and comes out",
               "underneath as a diamond. The wall runs for a quarter of the",
               "cave's time; after that it swallows what falls on it."]
    c.hline(6, 34, 12, "M")
    c.hline(5, 35, 11, " ")
    c.frame(5, 11, 35, 17, "w")
    c.fill(6, 13, 34, 16, " ")
    c.hline(6, 34, 12, "M")
    c.hline(6, 34, 11, " ")
    c.put(5, 15, " ")
    c.put(4, 15, " ")
    for x in range(7, 34, 2):
        c.put(x, 9, "r")
    c.hline(6, 34, 8, "w")
    for x in range(7, 34, 4):
        c.put(x, 8, ".")
    for x, y in [(3, 5), (20, 4), (37, 6), (3, 20), (20, 20), (37, 19)]:
        c.put(x, y, "d")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.hints = ["--wp 5,10 --wp 35,10"]
    c.time, c.require, c.dpoints, c.dextra = 160, 16, 5, 10
    c.scheme = SCHEMES["night"]
    return c


def cave_j():
    c = Cave(40, 22)
    c.title = 'cave J: "Slow Drip"'
    c.notes = ["Slime lets rocks and diamonds seep through, one at a time. The",
               "silos above are out of reach: wait in the hall below and catch",
               "what drips out, but mind the rocks."]
    c.fill(4, 2, 36, 8, "w")
    silos = ["dddrdd", "ddrddd", "dddddr", "drdddd", "ddrdrd", "dddddd", "rddddd"]
    for i, stack in enumerate(silos):
        x = 6 + i * 5
        for j, ch in enumerate(stack):
            c.put(x, 2 + j, ch)
        c.put(x, 8, "s")
    c.fill(2, 9, 39, 12, " ")
    c.hline(2, 39, 13, "w")
    for x in (3, 20, 37):
        c.put(x, 13, ".")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    for x, y in [(10, 16), (30, 16), (20, 19)]:
        c.put(x, y, "d")
    c.time, c.require, c.dpoints, c.dextra = 180, 30, 5, 10
    c.permeable = 20
    c.scheme = SCHEMES["lilac"]
    return c


def cave_k():
    c = Cave(40, 22)
    c.title = 'cave K: "Wall Builders"'
    c.notes = ["Expanding walls grow sideways into any empty space. Dig a",
               "tunnel across their way and they close it behind you; go into",
               "a pocket beside one and it may close you in."]
    # Columns of expanding wall buried in the sand, with diamonds beside them.
    for x in (8, 16, 24, 32):
        c.vline(x, 4, 18, "x")
        for y in range(5, 18, 4):
            c.put(x - 1, y, "d")
            c.put(x + 1, y + 2, "d")
    c.hline(3, 38, 3, "w")
    c.put(20, 3, ".")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.time, c.require, c.dpoints, c.dextra = 150, 24, 5, 10
    c.scheme = SCHEMES["rust"]
    return c


def cave_l():
    c = Cave(40, 22)
    c.title = 'cave L: "Against the Clock"'
    c.notes = ["Every second left when you reach the exit is worth a point, and",
               "here there are few to spare: sweep each hall once and keep",
               "moving."]
    c.fill(2, 2, 39, 21, " ")
    for i, y in enumerate((5, 9, 13, 17)):
        if i % 2 == 0:
            c.hline(2, 36, y, "w")
        else:
            c.hline(5, 39, y, "w")
    for y in (3, 7, 11, 15, 19):
        for x in range(6, 37, 5):
            c.put(x, y, "d")
    for y in (2, 6, 10, 14, 18):
        for x in range(8, 37, 10):
            c.put(x, y, "r")
            c.put(x, y + 1, ".")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.time, c.require, c.dpoints, c.dextra = 40, 30, 3, 8
    c.scheme = SCHEMES["ochre"]
    return c


def cave_x2():
    return intermission(
        'intermission X2: "Butterfly Garden"',
        ["Three butterflies dance under a shelf of rocks. Dig along the",
         "shelf and let the rocks fall; keep your head out of the garden."],
        ["WWWWWWWWWWWWWWWWWWWW",
         "WP.................W",
         "W..r.r.r.r.r.r.r.r.W",
         "W..................W",
         "W                  W",
         "W   B              W",
         "W         b        W",
         "W                  W",
         "W              C   W",
         "W                  W",
         "Wwwwwwwwwwwwwwwwww.W",
         "W..................W",
         "W.................XW",
         "WWWWWWWWWWWWWWWWWWWW"],
        30, 18, "rose")


def cave_m():
    c = Cave(40, 22)
    c.title = 'cave M: "Deep Mine"'
    c.notes = ["A mine of loose rock with butterflies kept in its old pits.",
               "There are diamonds in the seams, but not enough: the rest you",
               "have to make."]
    for y in range(3, 21, 4):
        for x in range(3 + (y % 8 == 3) * 2, 39, 4):
            c.put(x, y, "r")
    pit = ["w.....w",
           "w     w",
           "w     w",
           "wwwwwww"]
    for x, y, b in [(4, 6, "C"), (17, 5, "b"), (30, 7, "B"), (9, 14, "c"), (24, 15, "b")]:
        c.stamp(x, y, pit)
        c.put(x + 3, y + 1, b)
        c.put(x + 2, y - 1, "r")
        c.put(x + 4, y - 1, "r")
        c.put(x + 3, y - 1, ".")
    for x, y in [(8, 2), (30, 3), (14, 11), (36, 13), (4, 19), (18, 20), (33, 20), (21, 10),
                 (12, 3), (37, 9), (2, 15)]:
        c.put(x, y, "d")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.time, c.require, c.dpoints, c.dextra = 180, 20, 5, 10
    c.scheme = SCHEMES["copper"]
    return c


def cave_n():
    c = Cave(40, 22)
    c.title = 'cave N: "Greenhouse"'
    c.notes = ["The amoeba eats its way through the greenhouse, and the",
               "butterflies kept there go off when it reaches them. Wait for it",
               "to fill the house; the diamond in the roof is the door again.",
               "Squares patrol the way round."]
    c.frame(8, 6, 32, 16, "w")
    c.fill(9, 7, 31, 15, ".")
    for x in (13, 27):
        c.fill(x - 1, 10, x + 1, 12, " ")
        c.put(x, 11, "b")
    c.put(20, 15, "a")
    c.put(20, 6, "d")
    # A corridor round the house with two squares in it.
    c.frame(5, 3, 35, 19, " ")
    c.frame(4, 2, 36, 20, "w")
    c.frame(6, 4, 34, 18, "w")
    for x, y in [(4, 8), (36, 14), (20, 2), (20, 20), (20, 4), (12, 18)]:
        c.put(x, y, ".")
    c.put(5, 10, "o")
    c.put(35, 12, "q")
    for x, y in [(2, 12), (38, 5), (20, 21), (10, 21), (30, 21), (3, 3), (37, 19)]:
        c.put(x, y, "d")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.hints = ["--guard 20,6 --collect 7 --wp 20,5 --wait amoeba"]
    c.time, c.require, c.dpoints, c.dextra = 240, 50, 3, 8
    c.amoeba = 30
    c.scheme = SCHEMES["moss"]
    return c


def cave_o():
    c = Cave(40, 22)
    c.title = 'cave O: "Philosopher\'s Stone"'
    c.notes = ["The rocks seep through the slime, fall on the magic wall and",
               "come out below as diamonds, for as long as the wall runs. Get",
               "into the vault under it and gather them as they come."]
    c.fill(6, 2, 34, 6, "w")
    for i, x in enumerate(range(8, 34, 4)):
        c.vline(x, 2, 5, "r")
        c.put(x, 6, "s")
    c.fill(6, 7, 34, 9, " ")
    c.hline(5, 35, 10, "M")
    c.put(5, 10, "w")
    c.put(35, 10, "w")
    c.fill(6, 11, 34, 14, " ")
    c.frame(5, 10, 35, 15, "w")
    c.hline(6, 34, 10, "M")
    c.put(35, 13, " ")
    c.stamp(18, 17, ["r.r.r", "....."])
    c.hline(6, 34, 19, "w")
    for x, y in [(3, 4), (37, 3), (3, 18), (37, 20), (20, 21)]:
        c.put(x, y, "d")
    c.put(2, 2, "P")
    c.put(2, 21, "X")
    c.time, c.require, c.dpoints, c.dextra = 200, 20, 6, 12
    c.permeable = 12
    c.scheme = SCHEMES["frost"]
    return c


def cave_p():
    c = Cave(40, 22)
    c.title = 'cave P: "Graduation"'
    c.notes = ["One last cave with a little of everything, and less time to",
               "think about it."]
    c.fill(2, 2, 39, 21, ".")
    # West: heaps and a pushing tunnel.
    c.stamp(3, 4, [" d  rdr ", "rrr rrrr", "wwwwwwww"])
    c.hline(2, 12, 9, "w")
    c.hline(2, 11, 10, " ")
    c.hline(2, 12, 11, "w")
    c.put(12, 10, ".")
    c.put(8, 10, "r")
    c.stamp(4, 11, ["w w", "www"])
    c.put(5, 10, " ")
    c.put(3, 10, "d")
    c.put(2, 10, "d")
    # Middle: squares in a ring, a butterfly pen under rocks.
    c.frame(15, 3, 25, 9, "w")
    c.fill(16, 4, 24, 8, " ")
    c.fill(18, 5, 22, 7, "w")
    c.put(16, 4, "q")
    c.put(24, 8, "o")
    c.put(20, 9, ".")
    c.stamp(15, 12, ["..r.r.r..", "w.......w", "w       w", "w  b B  w", "wwwwwwwww"])
    # East: an amoeba room with a diamond for a door, and a magic wall.
    c.frame(28, 3, 38, 9, "w")
    c.fill(29, 4, 37, 8, ".")
    c.put(29, 8, "a")
    c.put(33, 3, "d")
    c.stamp(28, 13, ["r.r.r.r.r", ".........", "MMMMMMMMM", "         ", "wwwwwwwww"])
    # South: expanding walls guard the way to the exit.
    c.vline(12, 17, 21, "x")
    c.vline(26, 17, 21, "x")
    for x, y in [(3, 15), (8, 19), (17, 19), (22, 20), (31, 20), (36, 18), (14, 2), (26, 2)]:
        c.put(x, y, "d")
    c.put(2, 2, "P")
    c.put(39, 21, "X")
    c.hints = ["--guard 33,3"]
    c.time, c.require, c.dpoints, c.dextra = 180, 30, 5, 12
    c.amoeba = 20
    c.scheme = SCHEMES["classic"]
    return c


def cave_x3():
    return intermission(
        'intermission X3: "Quick Change"',
        ["Drop the rocks on the magic wall while it runs: every one comes",
         "out a diamond."],
        ["WWWWWWWWWWWWWWWWWWWW",
         "WP.................W",
         "W.r.r.r.r.r.r.r.r..W",
         "W..................W",
         "W                  W",
         "WMMMMMMMMMMMMMMMMM W",
         "W                  W",
         "W                  W",
         "W                  W",
         "Wwwwwwwwwwwwwwwwww.W",
         "W..................W",
         "W..................W",
         "W.................XW",
         "WWWWWWWWWWWWWWWWWWWW"],
        40, 8, "night")


def cave_x4():
    return intermission(
        'intermission X4: "Parting Gift"',
        ["The last bonus: diamonds seep down through the slime. Catch as",
         "many as the clock allows."],
        ["WWWWWWWWWWWWWWWWWWWW",
         "WWdddWdddWdddWdddWWW",
         "WWdddWdddWdddWdddWWW",
         "WWsssWsssWsssWsssWWW",
         "W                  W",
         "W                  W",
         "W                  W",
         "W                  W",
         "W                  W",
         "Wwwwwwwwwwwwwwwww..W",
         "W..................W",
         "W..................W",
         "WP................XW",
         "WWWWWWWWWWWWWWWWWWWW"],
        30, 20, "sunset")


CAVES = {"X2": cave_x2, "M": cave_m, "N": cave_n, "O": cave_o, "P": cave_p,
         "X3": cave_x3, "X4": cave_x4, "I": cave_i, "J": cave_j, "K": cave_k, "L": cave_l, "A": cave_a, "B": cave_b, "C": cave_c, "D": cave_d, "E": cave_e,
         "F": cave_f, "G": cave_g, "H": cave_h, "X1": cave_x1}
CAVES = dict(sorted(CAVES.items(), key=lambda kv: (len(kv[0]), kv[0])))
