"""Building blocks the generated episodes draw their caves with.

Every function draws into a Cave (see cavelib.py) inside a rectangle or at a
spot, takes its chance from the generator it is given, and returns what the
solver should know about it (hints), if anything.
"""


def field(c, x1, y1, x2, y2, r, rocks=0.1, diamonds=0.05, empty=0.0, ground="."):
    """Sand (or `ground`) scattered with rocks, diamonds and empty pockets."""
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            p = r.random()
            if p < rocks:
                ch = "r"
            elif p < rocks + diamonds:
                ch = "d"
            elif p < rocks + diamonds + empty:
                ch = " "
            else:
                ch = ground
            c.put(x, y, ch)


def settle(c):
    """Lets loose things fall into the pockets under them before play, so
    that the cave as drawn is the cave as the player first sees it (rocks and
    diamonds hanging over empty space would drop during the start wait)."""
    moved = True
    while moved:
        moved = False
        for y in range(c.height - 1, 1, -1):
            for x in range(2, c.width):
                if c.get(x, y) in "rd" and c.get(x, y + 1) == " ":
                    c.put(x, y + 1, c.get(x, y))
                    c.put(x, y, " ")
                    moved = True


def ledges(c, x1, y1, x2, y2, r, count, length=(3, 7), load="r", load_p=0.6):
    """Short wall ledges with rocks (or diamonds) lying on them."""
    for _ in range(count):
        n = r.randint(*length)
        x = r.randint(x1, max(x1, x2 - n))
        y = r.randint(y1 + 1, y2)
        c.hline(x, x + n - 1, y, "w")
        for i in range(n):
            if r.random() < load_p:
                c.put(x + i, y - 1, load if r.random() < 0.75 else "d")


def pyramid(c, x, y, height, rows=None):
    """A heap standing on a wall floor at row y; `rows` gives the heap's
    rows from the top, else it is all rock with a diamond at the peak."""
    for i in range(height):
        row = rows[i] if rows else ("d" if i == 0 else "r" * (2 * i + 1))
        w = len(row)
        c.stamp(x - w // 2, y - height + i, [row])
    c.hline(x - height, x + height, y, "w")


def maze(c, x1, y1, x2, y2, r, path=".", wall="w", braid=0.0):
    """A maze of one-cell passages on the odd cells of the rectangle (which
    should have odd width and height). Returns the dead ends. `braid` opens
    that share of the dead ends into loops."""
    w = (x2 - x1) // 2 + 1
    h = (y2 - y1) // 2 + 1
    c.fill(x1, y1, x2, y2, wall)
    seen = [[False] * h for _ in range(w)]
    stack = [(r.randrange(w), r.randrange(h))]
    seen[stack[0][0]][stack[0][1]] = True
    c.put(x1 + 2 * stack[0][0], y1 + 2 * stack[0][1], path)
    while stack:
        cx, cy = stack[-1]
        options = [(cx + dx, cy + dy, dx, dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= cx + dx < w and 0 <= cy + dy < h and not seen[cx + dx][cy + dy]]
        if not options:
            stack.pop()
            continue
        nx, ny, dx, dy = r.choice(options)
        seen[nx][ny] = True
        c.put(x1 + 2 * cx + dx, y1 + 2 * cy + dy, path)
        c.put(x1 + 2 * nx, y1 + 2 * ny, path)
        stack.append((nx, ny))
    ends = []
    for i in range(w):
        for j in range(h):
            x, y = x1 + 2 * i, y1 + 2 * j
            open_sides = [(dx, dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                          if c.get(x + dx, y + dy) == path]
            if len(open_sides) == 1:
                if braid and r.random() < braid:
                    closed = [(dx, dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                              if (dx, dy) not in open_sides
                              and x1 <= x + 2 * dx <= x2 and y1 <= y + 2 * dy <= y2]
                    if closed:
                        dx, dy = r.choice(closed)
                        c.put(x + dx, y + dy, path)
                        continue
                ends.append((x, y))
    return ends


def cage(c, x, y, inner_w, inner_h, enemy, lid=".", rocks_on_lid=(), lid_rock="r"):
    """A walled pit with an enemy inside, its top row (the lid) of sand, and
    rocks resting on the lid at the given offsets from the left wall. Returns
    the cells of the rocks."""
    c.frame(x, y, x + inner_w + 1, y + inner_h + 1, "w")
    c.fill(x + 1, y + 1, x + inner_w, y + inner_h, " ")
    c.hline(x, x + inner_w + 1, y, "w")
    c.hline(x + 1, x + inner_w, y, lid)
    c.put(x + 1 + inner_w // 2, y + 1 + inner_h // 2, enemy)
    cells = []
    for dx in rocks_on_lid:
        c.put(x + dx, y - 1, lid_rock)
        cells.append((x + dx, y - 1))
    return cells


def shaft(c, x, y, depth, enemy="b"):
    """A one-wide pit of `depth` cells under a sand plug at (x, y), with a
    rock over the plug and a butterfly (or square) going up and down inside.
    A rock let in through the plug cannot miss it. Returns the rock's cell."""
    c.put(x, y - 1, "r")
    c.put(x, y, ".")
    c.put(x - 1, y, ".")
    c.put(x + 1, y, ".")
    c.vline(x, y + 1, y + depth, " ")
    # The walls start under the plug, so the hero can dig it from beside.
    c.vline(x - 1, y + 1, y + depth + 1, "w")
    c.vline(x + 1, y + 1, y + depth + 1, "w")
    c.put(x, y + depth + 1, "w")
    c.put(x, y + depth, enemy)
    return (x, y - 1)


def room(c, x1, y1, x2, y2, fill=" ", wall="w"):
    c.frame(x1, y1, x2, y2, wall)
    c.fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill)


def scatter(c, x1, y1, x2, y2, r, ch, n, on=".", tries=2000):
    """Puts `n` of `ch` on cells that hold `on`."""
    placed = 0
    for _ in range(tries):
        if placed == n:
            break
        x, y = r.randint(x1, x2), r.randint(y1, y2)
        if c.get(x, y) == on:
            c.put(x, y, ch)
            placed += 1
    return placed


def clear_around(c, x, y, radius=1, ch="."):
    """Keeps the hero's start free of rocks overhead and enemies nearby."""
    for yy in range(y - radius, y + radius + 1):
        for xx in range(x - radius, x + radius + 1):
            if 2 <= xx < c.width and 2 <= yy < c.height and c.get(xx, yy) not in "PX":
                c.put(xx, yy, ch)
