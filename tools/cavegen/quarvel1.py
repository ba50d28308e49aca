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


CAVES = {"A": cave_a, "B": cave_b, "C": cave_c, "D": cave_d, "E": cave_e,
         "F": cave_f, "G": cave_g, "H": cave_h, "X1": cave_x1}
