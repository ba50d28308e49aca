#!/usr/bin/env bash
# Runs the frame benchmarks (bench_frame, bench_view) RUNS times and prints
# the min and median of each ratio to a frame-buffer copy.
# Usage: bench/frame_ratios.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq "$runs"); do
  "$build/bench_frame" --benchmark_repetitions=1 2>/dev/null | sed -n 's/^frame \/ frame-buffer copy: //p' >>"$work/frame"
  "$build/bench_view" 2>/dev/null | awk '/ \/ frame buffer copy: / { print $NF >> "'"$work"'/" $1 }'
done
for f in "$work"/*; do
  sort -g "$f" | awk -v n="$(basename "$f")" '{ v[NR] = $1 } END { printf "%s / frame-buffer copy: min %.2f median %.2f (%d runs)\n", n, v[1], v[int((NR + 1) / 2)], NR }'
done
