#!/usr/bin/env bash
# Writes what `quarvel-tool simulate` prints for every stored solution of the
# built-in episodes, one file a cave, so two builds can be compared byte for
# byte (diff -r) after a change meant to be invisible.
# Usage: bench/simulate_outputs.sh [BUILD_DIR] OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:?an output folder is needed}
tool=$build/quarvel-tool
mkdir -p "$out"
names=(A B C D E F G H I J K L M N O P X1 X2 X3 X4)
for dir in assets/episodes/*/; do
  ep=$(basename "$dir")
  for i in "${!names[@]}"; do
    f=$dir${names[$i]}.moves
    [ -f "$f" ] || continue
    moves=$(head -1 "$f" | tr -d '\r ')
    "$tool" simulate --episode "*$ep.EPI" --cave $((i + 1)) --moves "$moves" \
      >"$out/$ep-${names[$i]}.json" 2>&1 || true
    # The same cave at other times of day (the game's random numbers follow
    # from them), the moves cut short at one of them.
    for seed in 1 3600000 21600000 36000000 43200000 54000000 72000000 86399999; do
      "$tool" simulate --episode "*$ep.EPI" --cave $((i + 1)) --seed $seed \
        --moves "$moves" >"$out/$ep-${names[$i]}-$seed.json" 2>&1 || true
    done
    "$tool" simulate --episode "*$ep.EPI" --cave $((i + 1)) --seed 4321 \
      --moves "${moves:0:60}" >"$out/$ep-${names[$i]}-4321.json" 2>&1 || true
  done
done
ls "$out" | wc -l
