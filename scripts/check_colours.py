#!/usr/bin/env python3
"""Checks that every built-in cave keeps its eleven kinds of tile apart.

For each cave of assets/episodes, the tiles are painted with the cave's
colour scheme (COLOUR5, COLOUR4, COLOUR3 of its map) and stored as the game
stores them (RGB565). Each tile's dominant colour is its most frequent
colour, leaving out the picture's own near-black outline and background
(a key pixel always counts, even where the scheme paints it black). Then:

- every pair of sand, wall, block, rock, diamond, amoeba, slime, square,
  butterfly, running magic wall and closed exit lies at least 15 apart in
  CIEDE2000;
- no dominant colour glares: CIELAB lightness at most 82, and chroma at most
  45 above lightness 60 (a whole screen of a pale or a hot colour tires the
  eye; a darker saturated colour does not).

The magic wall is measured running: asleep it is drawn as the wall by the
game's rule. Animated tiles pool every frame the view shows.

Run: python3 scripts/check_colours.py [--all] [--cave QUARVEL1/A]
Exit status 1 when a cave fails. Python 3 standard library only.
"""
import argparse
import glob
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TILES = os.path.join(ROOT, 'assets', 'tiles')
EPISODES = os.path.join(ROOT, 'assets', 'episodes')

PALETTE = [0x000000, 0xFFFFFF, 0x7F1A1A, 0xB6FAFA, 0xD27DED, 0x6ACF6F,
           0x4F44D8, 0xFBFB7E, 0xD89C5B, 0x7F4800, 0xF47774, 0x575757,
           0x909090, 0xB7FBBF, 0xA397FF, 0xC0C0C0]
KEYS = (0xFFFFFF, 0xFF00FF, 0x800080)  # first, second, third scheme index

# What the player tells apart, and the pictures the view shows for each.
KINDS = [
    ('sand', ['05-sand']),
    ('wall', ['03-wall']),
    ('block', ['74-block']),
    ('rock', ['04-rock']),
    ('diamond', ['%02d-diamond%d' % (22 + i, i) for i in range(1, 9)]),
    ('amoeba', ['%02d-aemoba%d' % (44 + i, i) for i in range(1, 5)]),
    ('slime', ['%02d-slime%d' % (48 + i, i) for i in range(1, 5)]),
    ('square', ['%02d-square%d' % (40 + i, i) for i in range(1, 5)]),
    ('butterfly', ['%02d-butterfly%d' % (52 + i, i) for i in range(1, 5)]),
    ('magic wall', ['%02d-magicwall%d' % (36 + i, i) for i in range(1, 5)]),
    ('exit', ['02-exit2']),
]
MIN_DELTA = 15.0
MAX_LIGHTNESS = 82.0
BRIGHT_LIGHTNESS = 60.0
MAX_BRIGHT_CHROMA = 45.0


def read_art():
    """Every picture of assets/tiles as rows of 0xRRGGBB values."""
    legend = {}
    with open(os.path.join(TILES, 'legend.art')) as f:
        for line in f:
            w = line.split()
            if len(w) == 3 and w[0] == 'colour':
                legend[w[1]] = int(w[2], 16)
    pictures, later = {}, []
    for path in sorted(glob.glob(os.path.join(TILES, '*.art'))):
        colours = dict(legend)
        with open(path) as f:
            lines = f.read().split('\n')
        i = 0
        while i < len(lines):
            w = lines[i].split()
            i += 1
            if not w or w[0].startswith('#'):
                continue
            if w[0] == 'colour':
                colours[w[1]] = int(w[2], 16)
            elif w[0] == 'frames':
                width, height, names = int(w[1]), int(w[2]), w[3:]
                rows = lines[i:i + height]
                i += height
                for n, name in enumerate(names):
                    start = n * (width + 1)
                    pictures[name] = [[colours[c] for c in r[start:start + width]]
                                      for r in rows]
            elif w[0] in ('copy', 'mirror'):
                later.append((w[0], w[1], w[2]))
    for how, new, old in later:
        pictures[new] = [list(r) if how == 'copy' else r[::-1] for r in pictures[old]]
    return pictures


def as_drawn(c):
    """The colour as the game stores it (RGB565), widened back to 8 bits."""
    r, g, b = (c >> 19) & 31, (c >> 10) & 63, (c >> 3) & 31
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2)


def lab(c):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = lin((c >> 16) & 255), lin((c >> 8) & 255), lin(c & 255)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def ciede2000(lab1, lab2):
    l1, a1, b1 = lab1
    l2, a2, b2 = lab2
    c_mean = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(c_mean ** 7 / (c_mean ** 7 + 25 ** 7)))
    a1p, a2p = a1 * (1 + g), a2 * (1 + g)
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360 if c1p else 0.0
    h2p = math.degrees(math.atan2(b2, a2p)) % 360 if c2p else 0.0
    dl, dc = l2 - l1, c2p - c1p
    dh = 0.0
    if c1p * c2p:
        dh = h2p - h1p
        if dh > 180:
            dh -= 360
        elif dh < -180:
            dh += 360
    dhh = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dh / 2))
    lm, cm = (l1 + l2) / 2, (c1p + c2p) / 2
    hm = h1p + h2p
    if c1p * c2p:
        if abs(h1p - h2p) > 180:
            hm += 360 if hm < 360 else -360
        hm /= 2
    t = (1 - 0.17 * math.cos(math.radians(hm - 30)) + 0.24 * math.cos(math.radians(2 * hm))
         + 0.32 * math.cos(math.radians(3 * hm + 6)) - 0.20 * math.cos(math.radians(4 * hm - 63)))
    sl = 1 + 0.015 * (lm - 50) ** 2 / math.sqrt(20 + (lm - 50) ** 2)
    sc = 1 + 0.045 * cm
    sh = 1 + 0.015 * cm * t
    rt = (-2 * math.sqrt(cm ** 7 / (cm ** 7 + 25 ** 7))
          * math.sin(math.radians(60 * math.exp(-((hm - 275) / 25) ** 2))))
    return math.sqrt((dl / sl) ** 2 + (dc / sc) ** 2 + (dhh / sh) ** 2
                     + rt * (dc / sc) * (dhh / sh))


# Pairs with their published CIEDE2000 differences (Sharma, Wu and Dalal's
# test data): the measure is checked before it judges anything.
REFERENCE = [
    ((50.0, 2.6772, -79.7751), (50.0, 0.0, -82.7485), 2.0425),
    ((50.0, 0.0, 0.0), (50.0, -1.0, 2.0), 2.3669),
    ((50.0, 2.5, 0.0), (50.0, 0.0, -2.5), 4.3065),
    ((50.0, 2.5, 0.0), (73.0, 25.0, -18.0), 27.1492),
    ((60.2574, -34.0099, 36.2677), (60.4626, -34.1751, 39.4387), 1.2644),
    ((22.7233, 20.0904, -46.6940), (23.0331, 14.9730, -42.5619), 2.0373),
]


def measure_is_sound():
    return all(abs(ciede2000(a, b) - want) < 1e-4 for a, b, want in REFERENCE)


def dominant(pictures, names, scheme):
    counts = {}
    for name in names:
        for row in pictures[name]:
            for c in row:
                if c in KEYS:
                    c = PALETTE[scheme[KEYS.index(c)]]
                elif lab(c)[0] < 20:
                    continue  # the picture's own outline and background
                c = as_drawn(c)
                counts[c] = counts.get(c, 0) + 1
    if not counts:
        return 0
    return max(sorted(counts), key=lambda c: counts[c])


def read_scheme(path):
    scheme = [1, 11, 9]  # the text import's default
    with open(path, encoding='latin-1') as f:
        for line in f:
            w = line.split()
            if len(w) >= 2 and w[0] in ('COLOUR5', 'COLOUR4', 'COLOUR3'):
                try:
                    v = max(0, min(15, int(w[1])))
                except ValueError:
                    continue
                scheme[('COLOUR5', 'COLOUR4', 'COLOUR3').index(w[0])] = v
            if w and w[0] == 'MAPSTART':
                break
    return tuple(scheme)


def judge(pictures, scheme):
    """(lowest pair distance, the pair, [glaring kinds], dominant colours)."""
    colours = [(kind, dominant(pictures, names, scheme)) for kind, names in KINDS]
    labs = [lab(c) for _, c in colours]
    low, pair = 1e9, None
    for i in range(len(colours)):
        for j in range(i + 1, len(colours)):
            d = ciede2000(labs[i], labs[j])
            if d < low:
                low, pair = d, (colours[i][0], colours[j][0])
    glare = []
    for (kind, _), (l, a, b) in zip(colours, labs):
        if l > MAX_LIGHTNESS or (l > BRIGHT_LIGHTNESS and math.hypot(a, b) > MAX_BRIGHT_CHROMA):
            glare.append(kind)
    return low, pair, glare, colours


def caves():
    for path in sorted(glob.glob(os.path.join(EPISODES, '*', '*.map'))):
        episode = os.path.basename(os.path.dirname(path))
        yield '%s/%s' % (episode, os.path.basename(path)[:-4]), path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--all', action='store_true', help='print every cave, not just failures')
    parser.add_argument('--cave', help='only this cave, e.g. QUARVEL1/A')
    args = parser.parse_args()
    if not measure_is_sound():
        print('colours: the CIEDE2000 measure misses its reference values', file=sys.stderr)
        return 1
    pictures = read_art()
    worst, worst_cave, failures, count = 1e9, None, 0, 0
    for name, path in caves():
        if args.cave and name != args.cave:
            continue
        count += 1
        scheme = read_scheme(path)
        low, pair, glare, colours = judge(pictures, scheme)
        bad = low < MIN_DELTA or glare
        if low < worst:
            worst, worst_cave = low, (name, pair)
        if bad or args.all:
            line = '%-12s scheme %2d %2d %2d  lowest %5.1f (%s / %s)' % (
                name, scheme[0], scheme[1], scheme[2], low, pair[0], pair[1])
            if glare:
                line += '  glaring: ' + ', '.join(glare)
            print(('FAIL ' if bad else 'ok   ') + line)
            if args.cave:
                for kind, c in colours:
                    print('     %-10s %06X  L %.0f' % (kind, c, lab(c)[0]))
        failures += bool(bad)
    if not count:
        print('colours: no cave found', file=sys.stderr)
        return 1
    print('colours: %d caves, %d failing; lowest difference %.1f (%s, %s / %s)' % (
        count, failures, worst, worst_cave[0], worst_cave[1][0], worst_cave[1][1]))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
