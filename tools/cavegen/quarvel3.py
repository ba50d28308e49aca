"""The third episode, "Winding Ways": mazes. Passages of sand or of empty
space between walls, diamonds waiting in the dead ends, and later rocks in
the passages, squares on the prowl, walls that close behind you and mazes
too big for one screen.

Drawn by a generator (the same numbers every run); the draw and the time
limit of each cave are pinned in quarvel3.json.
"""
import gen
import parts

NAME = "QUARVEL3"
TITLE = "third episode"
E = gen.Episode(NAME, TITLE, __file__)


def maze_cave(cave, title, notes, scheme, w=40, h=22, path=".", braid=0.0,
              end_diamonds=0.8, extra=None, share=0.7, time=200, exit_at=None):
    c, r = E.base(cave, title, notes, w=w, h=h, scheme=scheme)
    x2 = w - 1 if (w - 3) % 2 == 0 else w - 2
    y2 = h - 1 if (h - 3) % 2 == 0 else h - 2
    # What the maze's odd grid leaves over at the edges is solid wall.
    c.fill(2, 2, w - 1, h - 1, "w")
    ends = parts.maze(c, 2, 2, x2, y2, r, path=path, braid=braid)
    # The exit goes in the dead end farthest down and right: in a passage
    # it would cut the maze in two, since nobody walks through a shut exit.
    exit_at = exit_at or max(ends, key=lambda e: (e[0] + e[1], e[0]))
    for x, y in ends:
        if (x, y) not in ((2, 2), exit_at) and r.random() < end_diamonds:
            c.put(x, y, "d")
    if path == ".":
        for x, y in cells_of(c, ".", 2, 2, x2, y2):
            if r.random() < 0.06:
                c.put(x, y, "d")
    if extra:
        extra(c, r, x2, y2)
    return E.finish(c, share, time, exit_=exit_at, clear_exit=0)


def undermine(c, r, x2, y2, p, x1=3, y1=4):
    """Rocks set in the ceiling of the passages, resting on the sand below:
    dig through under one and it drops into the passage behind you, to be
    pushed aside on the way back; where a passage runs above it too, the
    hole it leaves is a new way through. Only in wall (wall to either side,
    so it cannot roll off) and off the first passages, so that none comes
    down on the hero at the start."""
    for x, y in cells_of(c, "w", x1, y1, x2, y2 - 1):
        if (c.get(x, y + 1) == "." and c.get(x, y - 1) in "w." and c.get(x - 1, y) == "w"
                and c.get(x + 1, y) == "w" and c.get(x - 1, y + 1) in ". d"
                and c.get(x + 1, y + 1) in ". d" and r.random() < p):
            c.put(x, y, "r")


def reachable(c, start=(2, 2)):
    seen, todo = {start}, [start]
    while todo:
        x, y = todo.pop()
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if (nx, ny) not in seen and c.get(nx, ny) in ". dXP":
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen


def moths(c, r, x2, y2, n, x1=10, y1=6):
    """Butterflies in the open passages, where they flit along the walls."""
    for x, y in r.sample(cells_of(c, " ", x1, y1, x2, y2), n):
        c.put(x, y, "B")


def cells_of(c, ch, x1, y1, x2, y2):
    return [(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1) if c.get(x, y) == ch]


def cave_a():
    def extra(c, r, x2, y2):
        undermine(c, r, x2, y2, 0.12, x1=8)
    return maze_cave("A", "First Turnings",
                     ["A maze dug in sand. Rocks rest at the heads of some ways",
                      "down: dig beneath one and step aside as it comes. The",
                      "diamonds wait where the passages end."], "moss", extra=extra)


def cave_b():
    def extra(c, r, x2, y2):
        parts.scatter(c, 2, 2, x2, y2, r, "d", 12, on=" ")
        moths(c, r, x2, y2, 2, x1=14)
    return maze_cave("B", "Hedge Maze",
                     ["An open maze with loops, and two butterflies flitting",
                      "round them: nothing to dig, only the way to find and the",
                      "moment to take it."], "jungle", path=" ", braid=0.5, extra=extra)


def cave_c():
    c, r = E.base("C", "Twin Mazes",
                  ["Two mazes side by side and one door between them. Find it",
                   "before you run out of time; in the second, rocks hang over",
                   "the ways down."], scheme="copper")
    c.fill(2, 2, 39, 21, "w")
    left = parts.maze(c, 2, 2, 18, 20, r)
    right = parts.maze(c, 22, 2, 38, 20, r)
    door = r.randrange(4, 20, 2)
    c.hline(19, 21, door, ".")
    exit_at = max(right, key=lambda e: (e[0] + e[1], e[0]))
    for x, y in left + right:
        if (x, y) not in ((2, 2), exit_at):
            c.put(x, y, "d")
    for x, y in cells_of(c, ".", 2, 2, 38, 20):
        if r.random() < 0.05:
            c.put(x, y, "d")
    undermine(c, r, 38, 20, 0.3, x1=22)
    return E.finish(c, 0.65, 200, exit_=exit_at, clear_exit=0)


def cave_d():
    def extra(c, r, x2, y2):
        spots = cells_of(c, " ", 12, 6, x2, y2)
        for x, y in r.sample(spots, 3):
            c.put(x, y, "q")
        for x, y in cells_of(c, " ", 2, 2, x2, y2):
            if r.random() < 0.08:
                c.put(x, y, "d")
    return maze_cave("D", "Square Patrol",
                     ["Squares walk the open passages of this maze, a wall on",
                      "their left hand, round and round. Keep out of their way."],
                     "night", path=" ", braid=0.3, extra=extra, share=0.6)


def cave_e():
    def extra(c, r, x2, y2):
        undermine(c, r, x2, y2, 0.3, x1=10)
    return maze_cave("E", "Labyrinth",
                     ["A bigger maze, wider than the screen, with rocks waiting",
                      "over its ways down. Remember where you have been, and",
                      "what you have loosened."], "slate", w=48, h=28, share=0.55,
                     time=240, extra=extra)


def cave_f():
    c, r = E.base("F", "Wide Ways",
                  ["Broad passages with rooms where they meet, and rocks lying",
                   "in the rooms."], scheme="desert")
    # A maze on a coarse grid, each passage two cells wide.
    c.fill(2, 2, 39, 21, "w")
    w, h = 12, 6
    seen = [[False] * h for _ in range(w)]
    stack = [(0, 0)]
    seen[0][0] = True

    def open_cell(i, j):
        c.fill(2 + 3 * i, 2 + 3 * j + 1, 3 + 3 * i, 3 + 3 * j + 1, ".")

    open_cell(0, 0)
    while stack:
        i, j = stack[-1]
        opts = [(i + di, j + dj, di, dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                if 0 <= i + di < w and 0 <= j + dj < h and not seen[i + di][j + dj]]
        if not opts:
            stack.pop()
            continue
        ni, nj, di, dj = r.choice(opts)
        seen[ni][nj] = True
        open_cell(ni, nj)
        if di:
            x = 4 + 3 * min(i, ni)
            c.fill(x, 3 + 3 * j, x, 4 + 3 * j, ".")
        else:
            y = 5 + 3 * min(j, nj)
            c.fill(2 + 3 * i, y, 3 + 3 * i, y, ".")
        stack.append((ni, nj))
    c.hline(2, 39, 2, ".")
    for x, y in cells_of(c, ".", 2, 3, 39, 21):
        p = r.random()
        # Rocks only where a wall holds them and a wall stands either side,
        # so they can never close a passage.
        if p < 0.3 and c.get(x, y + 1) == "w" and c.get(x - 1, y) == "w" and \
                c.get(x + 1, y) == ".":
            c.put(x, y, "r")
        elif p < 0.12:
            c.put(x, y, "d")
    return E.finish(c, 0.6, 200, exit_=(36, 20))


def cave_g():
    def extra(c, r, x2, y2):
        undermine(c, r, x2, y2, 0.5, x1=8)
    return maze_cave("G", "Dead Ends",
                     ["Every dead end holds a diamond, and you need nearly all of",
                      "them; rocks sit over half the ways down, and a rock that",
                      "falls into a dead end shuts it."], "ice", end_diamonds=1.0,
                     share=0.8, extra=extra)


def cave_h():
    def extra(c, r, x2, y2):
        spots = cells_of(c, " ", 10, 6, x2, y2)
        for x, y in r.sample(spots, 3):
            c.put(x, y, "B")
        for x, y in cells_of(c, " ", 2, 2, x2, y2):
            if c.get(x, y - 1) == "w" and c.get(x, y + 1) == "w" and r.random() < 0.05:
                c.put(x, y - 1, "r")
                c.put(x, y - 2, ".") if c.get(x, y - 2) == "w" else None
    return maze_cave("H", "Moth Maze",
                     ["Butterflies flit through the open passages. Bring one down",
                      "with a rock if you can, and take its diamonds."],
                     "lilac", path=" ", braid=0.4, extra=extra, share=0.9)


def cave_i():
    def extra(c, r, x2, y2):
        spots = cells_of(c, " ", 14, 4, x2, y2)
        for x, y in r.sample(spots, 2):
            c.put(x, y, "o")
        for x, y in cells_of(c, " ", 2, 2, x2, y2):
            if r.random() < 0.1:
                c.put(x, y, "d")
        for x, y in cells_of(c, " ", 2, 2, 10, 8):
            c.put(x, y, ".")
    return maze_cave("I", "Crossroads",
                     ["Loops everywhere, and two squares going round them."],
                     "rose", path=" ", braid=0.7, extra=extra, share=0.6)


def cave_j():
    def extra(c, r, x2, y2):
        # Rocks only where they cannot roll or fall: on a wall, between walls
        # to the left and right of the passage going on above them.
        for x, y in cells_of(c, " ", 2, 2, x2, y2):
            if (c.get(x, y + 1) == "w" and c.get(x, y - 1) == " " and r.random() < 0.2):
                c.put(x, y, "r")
        parts.settle(c)
        for x, y in cells_of(c, " ", 2, 2, x2, y2):
            if c.get(x, y + 1) != " " and r.random() < 0.12:
                c.put(x, y, "d")
    return maze_cave("J", "Boulder Passages",
                     ["Rocks have rolled down the passages of this open maze and",
                      "lie where they stopped. Shove them along, or find another",
                      "way."], "ember", path=" ", braid=0.5, end_diamonds=0.0,
                     extra=extra, share=0.6)


def cave_k():
    def extra(c, r, x2, y2):
        for x, y in cells_of(c, ".", 2, 2, x2, y2):
            if c.get(x - 1, y) == "w" and c.get(x + 1, y) == "w" and r.random() < 0.25:
                c.put(x - 1, y, "x")
    return maze_cave("K", "Closing Doors",
                     ["Some of the maze's walls grow: whatever you dig beside",
                      "them they fill. Turn your back and the way home is gone."],
                     "rust", braid=0.2, extra=extra, share=0.6)


def cave_l():
    def extra(c, r, x2, y2):
        undermine(c, r, x2, y2, 0.25, x1=8)
        # Gems grown into the walls: each one taken is a new way through.
        for x, y in cells_of(c, "w", 3, 3, x2 - 1, y2 - 1):
            if (c.get(x - 1, y) == "." and c.get(x + 1, y) == "." and c.get(x, y + 1) == "w"
                    and r.random() < 0.3):
                c.put(x, y, "d")
    return maze_cave("L", "Gem Walls",
                     ["Diamonds have grown into the walls of this maze. Every one",
                      "you take opens a way through, and some let a rock down."],
                     "clay", end_diamonds=0.3,
                     extra=extra, share=0.6)


def cave_m():
    def extra(c, r, x2, y2):
        undermine(c, r, x2, y2, 0.3, x1=8)
        moths(c, r, x2, y2, 2, x1=30, y1=12) if cells_of(c, " ", 30, 12, x2, y2) else None
    return maze_cave("M", "Catacombs",
                     ["Catacombs that go on and on, far past the edges of the",
                      "screen, with loose rocks over the stairs down."], "classic",
                     w=56, h=32, share=0.7, time=300, extra=extra)


def cave_n():
    def extra(c, r, x2, y2):
        spots = cells_of(c, " ", 12, 4, x2, y2)
        for x, y in r.sample(spots, 5):
            c.put(x, y, r.choice("oOqQ"))
        for x, y in cells_of(c, " ", 2, 2, x2, y2):
            if r.random() < 0.09:
                c.put(x, y, "d")
        for x, y in cells_of(c, " ", 2, 2, 8, 6):
            c.put(x, y, ".")
    return maze_cave("N", "Night Watch",
                     ["Five squares keep watch in the passages of an open maze."],
                     "night", path=" ", braid=0.6, extra=extra, share=0.55)


def cave_o():
    def extra(c, r, x2, y2):
        # Half the maze is dug out already: there the butterflies fly.
        for x, y in cells_of(c, ".", 2, 2, x2, y2):
            if x > x2 // 2:
                c.put(x, y, " ")
        spots = cells_of(c, " ", x2 // 2 + 4, 4, x2, y2)
        for x, y in r.sample(spots, 3):
            c.put(x, y, r.choice("bB"))
        for x, y in cells_of(c, ". ", 2, 2, x2, y2):
            if r.random() < 0.08:
                c.put(x, y, "d")
    return maze_cave("O", "Half Dug",
                     ["One half of this maze is sand, the other half open and",
                      "full of butterflies. Lure them or dodge them."], "sunset",
                     w=44, h=26, braid=0.3, extra=extra, share=0.5, time=240)


def cave_p():
    def extra(c, r, x2, y2):
        spots = cells_of(c, ".", 30, 10, x2, y2)
        for x, y in r.sample(spots, 4):
            c.put(x, y, "o")
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if c.get(x + dx, y + dy) == ".":
                    c.put(x + dx, y + dy, " ")
        for x, y in cells_of(c, "w", 3, 3, x2 - 1, y2 - 1):
            if (c.get(x - 1, y) == "." and c.get(x + 1, y) == "." and c.get(x, y + 1) == "w"
                    and r.random() < 0.1):
                c.put(x, y, "d")
    return maze_cave("P", "The Great Maze",
                     ["The greatest maze of all, sixty-four cells across, with",
                      "squares in its far corners and gems in its walls."], "copper",
                     w=64, h=40, braid=0.25, end_diamonds=0.5, extra=extra, share=0.35,
                     time=400)


def small(cave, title, notes, scheme, path, braid, extra=None, share=0.7):
    c, r = E.base(cave, title, notes, w=20, h=14, scheme=scheme)
    c.fill(2, 2, 19, 13, "w")
    ends = parts.maze(c, 2, 2, 18, 12, r, path=path, braid=braid)
    exit_at = max(ends, key=lambda e: (e[0] + e[1], e[0]))
    for x, y in ends:
        if (x, y) != exit_at:
            c.put(x, y, "d")
    if extra:
        extra(c, r)
    return E.finish(c, share, 40, exit_=exit_at, clear_exit=0, dpoints=10, dextra=20)


def cave_x1():
    def extra(c, r):
        undermine(c, r, 18, 12, 0.9, x1=4, y1=3)
    return small("X1", "Little Maze", ["A small maze with rocks over its ways down, and a",
                                       "life for finding your way."],
                 "frost", ".", 0.0, extra)


def cave_x2():
    def extra(c, r):
        for x, y in cells_of(c, " ", 2, 2, 18, 12):
            if r.random() < 0.3:
                c.put(x, y, "d")
        moths(c, r, 18, 12, 1, x1=8, y1=4)
    return small("X2", "Open Ways", ["An open maze strewn with diamonds, and a butterfly",
                                     "going round it."], "sunset", " ", 0.6, extra)


def cave_x3():
    def extra(c, r):
        for x, y in cells_of(c, "w", 3, 3, 17, 11):
            if c.get(x - 1, y) == "." and c.get(x + 1, y) == "." and r.random() < 0.4:
                c.put(x, y, "d")
        undermine(c, r, 18, 12, 0.4, x1=6)
    return small("X3", "Gem Garden", ["A little maze with gems in its walls and rocks",
                                      "over its ways down."], "ochre", ".", 0.3, extra)


def cave_x4():
    def extra(c, r):
        spots = cells_of(c, " ", 8, 6, 18, 12)
        for x, y in r.sample(spots, 2):
            c.put(x, y, "q")
    return small("X4", "Chase", ["Two squares share this little maze with you."], "night",
                 " ", 0.5, extra, share=0.6)


CAVES = {"A": cave_a, "B": cave_b, "C": cave_c, "D": cave_d, "E": cave_e,
         "F": cave_f, "G": cave_g, "H": cave_h, "I": cave_i, "J": cave_j,
         "K": cave_k, "L": cave_l, "M": cave_m, "N": cave_n, "O": cave_o,
         "P": cave_p, "X1": cave_x1, "X2": cave_x2, "X3": cave_x3, "X4": cave_x4}
