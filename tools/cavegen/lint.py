#!/usr/bin/env python3
"""Checks the text maps of the built-in episodes for slips a text map
forgives silently: rows of the wrong length, a matrix that does not fill the
cave, unknown characters, a cave without a closed border.

usage: lint.py FILE.map ...
"""
import sys

KNOWN = set("Xwr.PdMasWxoOqQbBcC ")


def read_map(path):
    header, rows, in_matrix = {}, [], False
    for raw in open(path, encoding="latin-1"):
        line = raw.rstrip("\r\n").strip(" ")
        if not line or line.startswith("#"):
            continue
        if in_matrix:
            if line.upper().startswith("MAPEND"):
                in_matrix = False
            else:
                rows.append(line)
            continue
        key = line.split()[0].upper()
        if key == "MAPSTART":
            in_matrix = True
        else:
            parts = line.split()
            header[key] = parts[1] if len(parts) > 1 else ""
    return header, rows


def lint(path):
    problems = []
    header, rows = read_map(path)
    w, h = int(header.get("WIDTH", 0)), int(header.get("HEIGHT", 0))
    if len(rows) != h:
        problems.append(f"{len(rows)} rows for HEIGHT {h}")
    for i, row in enumerate(rows, 1):
        if len(row) != w:
            problems.append(f"row {i} has {len(row)} characters for WIDTH {w}")
        bad = set(row) - KNOWN
        if bad:
            problems.append(f"row {i} has unknown characters {''.join(sorted(bad))}")
    if rows and h == len(rows):
        edge = rows[0] + rows[-1] + "".join(r[0] + r[-1] for r in rows)
        if set(edge) - set("Ww"):
            problems.append("the border is not closed with walls")
    for p in problems:
        print(f"{path}: {p}")
    return not problems


if __name__ == "__main__":
    ok = all([lint(p) for p in sys.argv[1:]])
    sys.exit(0 if ok else 1)
