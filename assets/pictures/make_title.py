#!/usr/bin/env python3
"""Paints the title picture and the pictures cut from it.

  python3 assets/pictures/make_title.py

Writes mainscreen.art (320x240), the two eye overlays mainscreenszem1/2.art
(40x21, drawn at (79, 40)), mainscreencipo.art (52x19 at (98, 129): the
tapping boot), mainscreencsill.art (the 23x19 glint put on the shiny spots)
and vxlogo.art (44x30). These files are generated; change this script or
its drawings in title/ instead.

The picture is a cave: Quarvel (title/hero.art, doubled) holds up a great
diamond under the gold letters of the name, on a floor of the game's own
tiles. Below y = 164 it is black, because the menu prints there. Python 3,
standard library only; the same inputs always give the same files.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TILES = os.path.join(HERE, '..', 'tiles')
WIDTH, HEIGHT = 320, 240
KEYS = {0xFFFFFF: 1, 0xFF00FF: 11, 0x800080: 8}  # drawn under the editor's scheme
SCHEME = [0x000000, 0xFFFFFF, 0x7F1A1A, 0xB6FAFA, 0xD27DED, 0x6ACF6F, 0x4F44D8, 0xFBFB7E,
          0xD89C5B, 0x7F4800, 0xF47774, 0x575757, 0x909090, 0xB7FBBF, 0xA397FF, 0xC0C0C0]
HERO_AT = (60, 14)
EYES = (13, 14)   # where the eye patches go in the hero drawing
FOOT = (19, 58)
SPOTS = [(144, 73), (161, 81), (147, 22), (166, 34), (189, 37), (248, 20), (261, 41),
         (149, 60), (193, 62), (228, 46), (243, 66)]


def read_art(path, shared=None):
    """The same text-art format the pack builder reads."""
    legend = dict(shared or {})
    pics = {}
    lines = open(path).read().split('\n')
    i = 0
    while i < len(lines):
        w = lines[i].split()
        if not w or lines[i].startswith('#'):
            i += 1
            continue
        if w[0] == 'colour':
            legend[w[1]] = int(w[2], 16)
        elif w[0] == 'frames':
            fw, fh = int(w[1]), int(w[2])
            for k, name in enumerate(w[3:]):
                pics[name] = [[legend[lines[i + 1 + y][k * (fw + 1) + x]] for x in range(fw)]
                              for y in range(fh)]
            i += fh
        i += 1
    return pics, legend


def tile(name):
    shared = read_art(os.path.join(TILES, 'legend.art'))[1]
    for f in sorted(os.listdir(TILES)):
        if f.endswith('.art'):
            pics = read_art(os.path.join(TILES, f), shared)[0]
            if name in pics:
                return [[SCHEME[KEYS[c]] if c in KEYS else c for c in row] for row in pics[name]]
    raise KeyError(name)


def noise(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def smooth(x, y, scale, seed):
    """Value noise, bilinear between lattice points `scale` pixels apart."""
    gx, gy = x / scale, y / scale
    x0, y0 = int(gx), int(gy)
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = noise(x0, y0, seed), noise(x0 + 1, y0, seed)
    c, d = noise(x0, y0 + 1, seed), noise(x0 + 1, y0 + 1, seed)
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def pick(ramp, v):
    v = max(0.0, min(0.999, v))
    return ramp[int(v * len(ramp))]


# --- the cave behind everything -------------------------------------------
ROCK = [0x0A0814, 0x100C20, 0x18122C, 0x201838, 0x2A2046, 0x362A58]


def cave():
    img = [[0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            # Chunky 2x2 pixels like the hero; lumpy rock lit from the middle.
            cx, cy = x // 2, y // 2
            v = 0.55 * smooth(cx, cy, 14, 1) + 0.3 * smooth(cx, cy, 5, 2) + 0.15 * noise(cx, cy, 3)
            ridge = abs(smooth(cx, cy, 20, 4) - 0.5) < 0.04  # cracks
            light = 1.0 - math.hypot((x - 170) / 220.0, (y - 70) / 160.0)
            v = v * (0.35 + 0.75 * max(0.0, light))
            if ridge:
                v *= 0.5
            img[y][x] = pick(ROCK, v)
    # Stalactites hanging from the roof.
    for sx, length, seed in ((20, 30, 5), (44, 18, 6), (146, 12, 7), (300, 36, 8), (278, 16, 9),
                             (120, 22, 10), (226, 10, 11)):
        for y in range(length):
            half = (1 - y / length) * 5
            for x in range(int(sx - half), int(sx + half) + 1):
                if 0 <= x < WIDTH:
                    shade = 0.3 + 0.5 * (x - sx + half) / (2 * half + 0.01)
                    img[y][x] = pick(ROCK, 0.75 - 0.4 * shade + 0.1 * noise(x, y, seed))
    # Tiny crystals glinting in the far rock.
    for k in range(40):
        x, y = int(noise(k, 1, 12) * WIDTH), int(noise(k, 2, 12) * 140)
        img[y][x] = (0x6C60E0, 0x40D0F0, 0xA8F4FF)[k % 3]
    return img


def floor(img):
    """A row of the game's own sand under Quarvel's boots, rocks and a
    diamond lying on it to the right, and black below for the menu."""
    row = ['05-sand'] * 20
    for x in (0, 1, 18, 19):
        row[x] = '03-wall'
    for i, name in enumerate(row):
        blit(img, tile(name), i * 16, 148)
    for x, name in ((208, '04-rock'), (240, '23-diamond1'), (272, '04-rock'), (288, '04-rock'),
                    (280, '04-rock'), (16, '04-rock')):
        blit(img, tile(name), x, 132, transparent=0)
    for y in range(164, HEIGHT):
        for x in range(WIDTH):
            img[y][x] = 0
    for x in range(WIDTH):  # a dark lip where the floor ends
        img[164][x] = 0x18122C


def blit(img, pic, x0, y0, scale=1, transparent=None):
    for y, row in enumerate(pic):
        for x, c in enumerate(row):
            if c == transparent:
                continue
            for dy in range(scale):
                for dx in range(scale):
                    X, Y = x0 + x * scale + dx, y0 + y * scale + dy
                    if 0 <= X < WIDTH and 0 <= Y < HEIGHT:
                        img[Y][X] = c


# --- the great diamond ------------------------------------------------------
GEM = [0x102858, 0x185890, 0x2890D0, 0x40D0F0, 0xA8F4FF, 0xECECEC]


def diamond(img, cx, top, half, crown, depth):
    """A brilliant-cut gem seen from the side: a crown of bright facets over
    a pavilion narrowing to its point."""
    girdle = top + crown
    for y in range(top, girdle + depth + 1):
        if y <= girdle:
            w = half - (girdle - y) * 0.55
        else:
            w = half * (1 - (y - girdle) / depth)
        for x in range(int(cx - w), int(cx + w) + 1):
            u = (x - cx) / max(w, 1)
            if y <= girdle:
                facet = int((u + 1) * 3)  # six crown facets, lit from the left
                v = (0.95, 0.8, 0.6, 0.7, 0.5, 0.35)[min(facet, 5)]
                v -= 0.12 * (girdle - y) / crown
            else:
                facet = int((u + 1) * 4)
                v = (0.7, 0.55, 0.45, 0.6, 0.4, 0.3, 0.2, 0.15)[min(facet, 7)]
                v += 0.12 * (1 - (y - girdle) / depth)
            if abs(w - abs(x - cx)) < 1 or y == top:
                v = 0.05  # outline
            if y == girdle and abs(x - cx) < w - 1:
                v = 0.99
            img[y][x] = pick(GEM, v)


# --- the gold letters -------------------------------------------------------
LETTERS = {
    'Q': [".#####.", "#.....#", "#.....#", "#.....#", "#...#.#", "#....#.", ".####.#"],
    'U': ["#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", ".#####."],
    'A': [".#####.", "#.....#", "#.....#", "#######", "#.....#", "#.....#", "#.....#"],
    'R': ["######.", "#.....#", "#.....#", "######.", "#...#..", "#....#.", "#.....#"],
    'V': ["#.....#", "#.....#", "#.....#", "#.....#", ".#...#.", "..#.#..", "...#..."],
    'E': ["#######", "#......", "#......", "#####..", "#......", "#......", "#######"],
    'L': ["#......", "#......", "#......", "#......", "#......", "#......", "#######"],
    'Z': ["#######", ".....#.", "....#..", "...#...", "..#....", ".#.....", "#######"],
    'I': ["#######", "...#...", "...#...", "...#...", "...#...", "...#...", "#######"],
    'N': ["#.....#", "##....#", "#.#...#", "#..#..#", "#...#.#", "#....##", "#.....#"],
    'T': ["#######", "...#...", "...#...", "...#...", "...#...", "...#...", "...#..."],
    'X': ["#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#"],
}
GOLD = [0x602808, 0x904010, 0xC06818, 0xE89828, 0xF8C840, 0xFCE880, 0xFFF8D0]


def word(img, text, x0, y0, sx, sy, ramp, shadow):
    """Big letters: the font's shapes blown up, a bevel of light on top and
    a drop shadow so they stand off the rock."""
    mask = set()
    for i, ch in enumerate(text):
        for r, line in enumerate(LETTERS[ch]):
            for c, on in enumerate(line):
                if on == '#':
                    for dy in range(sy):
                        for dx in range(sx):
                            mask.add((x0 + i * (7 * sx + 1) + c * sx + dx, y0 + r * sy + dy))
    height = 7 * sy
    for x, y in mask:
        for d in (1, 2):
            if (x + d, y + d) not in mask:
                img[y + d][x + d] = shadow
    for x, y in mask:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if (x + dx, y + dy) not in mask and img[y + dy][x + dx] != shadow:
                img[y + dy][x + dx] = 0x141414
    for x, y in mask:
        t = (y - y0) / height
        v = 0.95 - 0.8 * t
        if (x, y - 1) not in mask:
            v = 0.99  # the lit top edge of every stroke
        elif (x, y + 1) not in mask:
            v = 0.1
        elif (x - 1, y) not in mask:
            v += 0.15
        img[y][x] = pick(ramp, v)


# --- output ---------------------------------------------------------------
CHARS = ('.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'
         '!$%&*+-=/:;<>?@^~_|()[]{},')


def write(name, comment, img):
    colours = sorted(set(c for row in img for c in row))
    if 0 in colours:
        colours.remove(0)
        colours.insert(0, 0)
    if len(colours) > len(CHARS):
        raise SystemExit('%s: %d colours, more than the legend can name' % (name, len(colours)))
    ch = dict(zip(colours, CHARS))
    out = ['# Generated by make_title.py; change the script or title/, not this file.']
    out += ['# ' + line for line in comment.split('\n')]
    out += ['colour %s %06X' % (ch[c], c) for c in colours]
    out.append('frames %d %d %s' % (len(img[0]), len(img), name))
    out += [''.join(ch[c] for c in row) for row in img]
    with open(os.path.join(HERE, name + '.art'), 'w') as f:
        f.write('\n'.join(out) + '\n')


def cut(img, x0, y0, w, h):
    return [row[x0:x0 + w] for row in img[y0:y0 + h]]


def sparkle():
    """A four-pointed glint; black is left transparent, so every pixel of
    the star itself is bright."""
    w, h = 23, 19
    img = [[0] * w for _ in range(h)]
    rays = [0xECECEC, 0xC8FCFF, 0xA8F4FF, 0x68E0F8, 0x40B0E8]
    for x in range(w):
        d = abs(x - 11)
        img[9][x] = rays[min(4, d * 5 // 12)]
    for y in range(h):
        d = abs(y - 9)
        img[y][11] = rays[min(4, d * 5 // 10)]
    for d in (1, 2, 3):
        for sx, sy in ((1, 1), (-1, -1), (1, -1), (-1, 1)):
            img[9 + sy * d][11 + sx * d] = rays[d + 1]
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        img[9 + dy][11 + dx] = 0xECECEC
        if abs(dx) + abs(dy) == 1:
            img[9 + 2 * dy][11 + 2 * dx] = 0xC8FCFF
    return img


SILVER = [0x304070, 0x5068A0, 0x7890C8, 0xA8C0E8, 0xD8E4F8, 0xF4F8FC]


def logo():
    """Our studio's mark: 'VX' in silver on a key colour, which the menu
    paints black."""
    w, h = 44, 30
    pad = 0x800080
    img = [[pad] * w for _ in range(h)]
    big = [[pad] * WIDTH for _ in range(HEIGHT)]
    word(big, 'VX', 6, 3, 2, 3, SILVER, 0x101830)
    for y in range(h):
        for x in range(w):
            img[y][x] = big[y][x]
    for x in range(4, 40):  # a bar under the letters, bright in the middle
        img[27][x] = pick(SILVER, 1 - abs(x - 21.5) / 18)
    return img


def main():
    hero_pics, _ = read_art(os.path.join(HERE, 'title', 'hero.art'))
    hero = hero_pics['hero']

    def with_patch(patch, at):
        pic = [row[:] for row in hero]
        for y, row in enumerate(patch):
            pic[at[1] + y][at[0]:at[0] + len(row)] = row
        return pic

    def scene(pic):
        img = cave()
        floor(img)
        diamond(img, 166, 58, 25, 12, 30)
        word(img, 'QUARVEL', 152, 18, 3, 4, GOLD, 0x2A1408)
        word(img, 'ZINT', 197, 54, 3, 4, GOLD, 0x2A1408)
        blit(img, pic, HERO_AT[0], HERO_AT[1], scale=2, transparent=0)
        return img

    title = scene(hero)
    write('mainscreen', 'The title picture.', title)
    for name, patch in (('mainscreenszem1', 'eyes-half'), ('mainscreenszem2', 'eyes-shut')):
        img = scene(with_patch(hero_pics[patch], EYES))
        write(name, 'Quarvel blinking, drawn over the title at (79, 40).', cut(img, 79, 40, 40, 21))
    img = scene(with_patch(hero_pics['foot-up'], FOOT))
    write('mainscreencipo', 'Quarvel tapping his boot, flickered over the title at (98, 129).',
          cut(img, 98, 129, 52, 19))
    write('mainscreencsill', 'The glint the title puts on its shiny spots; black is clear.',
          sparkle())
    write('vxlogo', 'Our studio mark; the menu turns its key colour black.', logo())


if __name__ == '__main__':
    main()
