#!/usr/bin/env bash
# Instructions one cave scan costs per cell, counted by callgrind inside the
# scan alone: a run of N scans of a cave's stored moves minus a run of 0
# scans of the same cave (set-up, uncovering and the hero's entry cancel
# out), divided by N and by the cave's cells.
# Usage: bench/scan_cost.sh [BUILD_DIR] [N] [EPISODE/CAVE ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scans=${2:-150}
shift $(( $# > 2 ? 2 : $# ))
caves=("$@")
[ ${#caves[@]} -gt 0 ] || caves=(QURVEL10/H QURVEL10/P)
tool=$build/quarvel-tool
[ -x "$tool" ] || { echo "scan_cost: $tool not built" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "scan_cost: valgrind is needed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions counted inside CaveScan for one run of the tool.
count() {
  local out=$work/cg.out
  valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect='qz::CaveScan()' "$tool" simulate "$@" >"$work/json" 2>"$work/log"
  grep -m1 '^summary:' "$out" | awk '{print $2}'
}

for cave in "${caves[@]}"; do
  map=assets/episodes/$cave.map
  moves=$(head -1 "assets/episodes/$cave.moves" | tr -d '\r ')
  zero=$(count --map "$map" --moves "$moves" --scans 0)
  many=$(count --map "$map" --moves "$moves" --scans "$scans")
  ran=$(sed -n 's/.*"scans": \([0-9]*\).*/\1/p' "$work/json")
  w=$(sed -n 's/.*"width": \([0-9]*\).*/\1/p' "$work/json")
  h=$(sed -n 's/.*"height": \([0-9]*\).*/\1/p' "$work/json")
  awk -v c="$cave" -v a="$many" -v b="$zero" -v n="$ran" -v w="$w" -v h="$h" \
    'BEGIN { printf "%s: %.2f instructions per cell and scan (%d scans of %dx%d)\n", c, (a - b) / (n * w * h), n, w, h }'
done
