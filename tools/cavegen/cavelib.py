"""Drawing caves for Quarvel Zint's text maps.

A Cave is a grid of text map characters (1-based x and y, as the game counts)
with the header fields the text map knows. Episode modules draw their caves
with it and write them to assets/episodes/<NAME>/<CAVE>.map.

Map characters: X exit, w wall, r rock, . sand, P hero, d diamond, M magic
wall, a amoeba, s slime, W block, x expanding wall, blank empty space,
o O q Q squares heading up/right/down/left, b B c C butterflies heading
up/right/down/left.
"""
import os
import random

CAVE_NAMES = [c for c in "ABCDEFGHIJKLMNOP"] + ["X1", "X2", "X3", "X4"]
ENEMIES = set("oOqQbBcC")
BUTTERFLIES = set("bBcC")

# Colour schemes that suit our tiles, as (COLOUR5, COLOUR4, COLOUR3): the
# highlight, the brick-and-rock body, and the sand-and-mortar ground.
SCHEMES = {
    "classic": (1, 11, 9),
    "ember": (7, 12, 2),
    "ice": (3, 15, 6),
    "moss": (13, 12, 5),
    "desert": (1, 8, 9),
    "sunset": (7, 9, 8),
    "slate": (1, 12, 11),
    "rust": (10, 15, 2),
    "night": (3, 6, 11),
    "clay": (7, 10, 9),
    "jungle": (13, 5, 11),
    "lilac": (14, 4, 6),
    "rose": (15, 4, 2),
    "frost": (1, 14, 6),
    "ochre": (7, 8, 11),
    "copper": (3, 12, 9),
}


class Cave:
    def __init__(self, width, height, fill=".", border="W"):
        assert 20 <= width <= 64 and 14 <= height <= 48
        self.width, self.height = width, height
        self.g = [[fill] * (width + 2) for _ in range(height + 2)]
        self.title = ""
        self.notes = []
        self.hints = []
        self.time = 150
        self.require = 10
        self.dpoints = 5
        self.dextra = 10
        self.amoeba = 0
        self.permeable = 0
        self.scheme = SCHEMES["classic"]
        self.locked = False
        if border:
            self.frame(1, 1, width, height, border)
            # From here on drawing leaves the border alone.
            self.locked = True

    # --- cells ---
    def inside(self, x, y):
        return 1 <= x <= self.width and 1 <= y <= self.height

    def get(self, x, y):
        return self.g[y][x] if self.inside(x, y) else "W"

    def put(self, x, y, c):
        if not self.inside(x, y):
            return
        if self.locked and (x in (1, self.width) or y in (1, self.height)):
            return
        self.g[y][x] = c

    def fill(self, x1, y1, x2, y2, c):
        for y in range(min(y1, y2), max(y1, y2) + 1):
            for x in range(min(x1, x2), max(x1, x2) + 1):
                self.put(x, y, c)

    def frame(self, x1, y1, x2, y2, c):
        for x in range(x1, x2 + 1):
            self.put(x, y1, c)
            self.put(x, y2, c)
        for y in range(y1, y2 + 1):
            self.put(x1, y, c)
            self.put(x2, y, c)

    def hline(self, x1, x2, y, c):
        self.fill(x1, y, x2, y, c)

    def vline(self, x, y1, y2, c):
        self.fill(x, y1, x, y2, c)

    def stamp(self, x, y, rows, skip="~"):
        """Draws a block of rows with its top left corner at (x, y); the
        character `skip` leaves a cell as it is."""
        for j, row in enumerate(rows):
            for i, c in enumerate(row):
                if c != skip:
                    self.put(x + i, y + j, c)

    def count(self, chars):
        return sum(1 for y in range(1, self.height + 1)
                   for x in range(1, self.width + 1) if self.g[y][x] in chars)

    def cells(self, chars):
        return [(x, y) for y in range(1, self.height + 1)
                for x in range(1, self.width + 1) if self.g[y][x] in chars]

    # --- output ---
    def rows(self):
        return ["".join(self.g[y][1:self.width + 1]) for y in range(1, self.height + 1)]

    def text(self):
        out = []
        if self.title:
            out.append(f"# {self.title}")
        for n in self.notes:
            out.append(f"# {n}")
        for h in self.hints:
            out.append(f"#@ {h}")
        c5, c4, c3 = self.scheme
        out += [f"TIME {self.time}", f"REQUIRE {self.require}",
                f"DPOINTS {self.dpoints}", f"DEXTRA {self.dextra}"]
        if self.amoeba:
            out.append(f"AMOEBA {self.amoeba}")
        if self.permeable:
            out.append(f"PERMEABLE {self.permeable}")
        out += [f"COLOUR5 {c5}", f"COLOUR4 {c4}", f"COLOUR3 {c3}",
                f"WIDTH {self.width}", f"HEIGHT {self.height}", "MAPSTART"]
        for r in self.rows():
            # A row may not begin or end with a blank: the import trims them.
            assert r[0] != " " and r[-1] != " ", "border cells must not be empty"
            out.append(r)
        out.append("MAPEND")
        return "\n".join(out) + "\n"

    def write(self, path):
        return write_map(path, self.text())


def write_map(path, text):
    """Writes a cave's map, unless a finished cave stands there: one with its
    moves stored beside it, proven and tuned by hand since it was drawn. The
    draft then goes to build-drafts/<episode>/ for a side-by-side look.
    Delete a cave's moves to hand it back to its generator. Returns the path
    written, or None when the map already says the same."""
    if os.path.exists(path):
        with open(path, newline="\n") as f:
            if f.read() == text:
                return None
        stem = os.path.splitext(path)[0]
        if os.path.exists(stem + ".moves"):
            root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
            episode = os.path.basename(os.path.dirname(path))
            path = os.path.join(root, "build-drafts", episode, os.path.basename(path))
            print(f"{stem}.map is finished and kept; the draft is {path}")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)
    return path


def pins(module_file):
    """The choices pinned for an episode's generated caves, kept beside its
    module as <module>.json: "variant" picks another draw for a cave, "time"
    holds the time limit set from its proven solution."""
    import json
    path = os.path.splitext(module_file)[0] + ".json"
    if not os.path.exists(path):
        return {"variant": {}, "time": {}}
    with open(path) as f:
        data = json.load(f)
    data.setdefault("variant", {})
    data.setdefault("time", {})
    return data


def save_pins(module_file, data):
    import json
    path = os.path.splitext(module_file)[0] + ".json"
    with open(path, "w") as f:
        json.dump(data, f, indent=1, sort_keys=True)
        f.write("\n")


def episode_dir(root, name):
    return os.path.join(root, "assets", "episodes", name)


def rng(name, cave):
    """The generator of one cave: the same episode and cave always draw the
    same numbers."""
    return random.Random(f"{name}/{cave}")
