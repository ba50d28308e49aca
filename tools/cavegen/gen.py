"""What the generated episodes share: starting a cave from its pinned draw,
and finishing it with hero, exit, safe start and the share of diamonds it
asks for."""
from cavelib import Cave, SCHEMES, rng, pins
import parts


class Episode:
    def __init__(self, name, title, module_file):
        self.name = name
        self.title = title
        p = pins(module_file)
        self.variant = p["variant"]
        self.time = p["time"]

    def base(self, cave, title, notes, w=40, h=22, scheme="classic"):
        r = rng(self.name, f"{cave}/{self.variant.get(cave, 0)}")
        c = Cave(w, h)
        kind = "cave" if len(cave) == 1 else "intermission"
        c.title = f'{kind} {cave}: "{title}"'
        c.notes = notes
        c.scheme = SCHEMES[scheme]
        c.name = cave
        return c, r

    def finish(self, c, share, default_time, hero=(2, 2), exit_=None, dpoints=5,
               dextra=10, require=None, clear_exit=2):
        """Places hero and exit, keeps the start safe (nothing loose right
        over the hero, nothing loose walling in the exit) and asks for
        `share` of the diamonds lying in the cave, or `require`."""
        hx, hy = hero
        ex, ey = exit_ or (c.width - 1, c.height - 1)
        parts.clear_around(c, hx, hy, 1)
        for x in range(hx - 1, hx + 2):
            if c.get(x, hy - 2) == "r":
                c.put(x, hy - 2, ".")
        for y in range(ey - clear_exit, ey + clear_exit + 1):
            for x in range(ex - clear_exit, ex + clear_exit + 1):
                if c.get(x, y) in "rd":
                    c.put(x, y, ".")
        c.put(hx, hy, "P")
        c.put(ex, ey, "X")
        if require is None:
            require = int(c.count("d") * share)
        c.require = max(1, min(99, require))
        c.time = self.time.get(c.name, default_time)
        c.dpoints, c.dextra = dpoints, dextra
        return c
