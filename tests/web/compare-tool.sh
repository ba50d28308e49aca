#!/usr/bin/env bash
# The WebAssembly quarvel-tool under node against the native one: every
# built-in solution's replay, simulate runs with recordings, and the
# readers, output and exit status byte for byte.
#   tests/web/compare-tool.sh NATIVE_TOOL WASM_TOOL
set -euo pipefail
native=$(realpath "$1")
wasm=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
runs=0
failed=0

# Runs one command line with both tools; a file the command writes (named
# OUT in the arguments) is compared too.
both() {
  local name=$1
  shift
  local n_args=() w_args=()
  for a in "$@"; do n_args+=("${a//OUT/n-$name}"); w_args+=("${a//OUT/w-$name}"); done
  local n_rc=0 w_rc=0
  "$native" "${n_args[@]}" >"n-$name.out" 2>"n-$name.err" || n_rc=$?
  node --no-warnings "$here/run-wasi.mjs" "$wasm" "${w_args[@]}" >"w-$name.out" 2>"w-$name.err" || w_rc=$?
  runs=$((runs + 1))
  local what=""
  [ "$n_rc" = "$w_rc" ] || what="exit status $n_rc against $w_rc"
  cmp -s "n-$name.out" "w-$name.out" || what="$what; output"
  cmp -s "n-$name.err" "w-$name.err" || what="$what; messages"
  if [ -e "n-$name" ] || [ -e "w-$name" ]; then
    cmp -s "n-$name" "w-$name" || what="$what; the file written"
  fi
  if [ -n "$what" ]; then
    failed=$((failed + 1))
    echo "DIFFERS: $* ($what)"
    diff <(head -c 2000 "n-$name.out") <(head -c 2000 "w-$name.out") | head -10 || true
  fi
}

episodes=(QUARVEL1 QUARVEL2 QUARVEL3 QUARVEL4 QUARVEL5 QUARVEL6 QUARVEL7 QUARVEL8
          QURVEL10 QURVEL11)
for e in "${episodes[@]}"; do
  for cave in $(seq 1 20); do
    both "$e-$cave" replay --solution "*$e.EPI" --cave "$cave"
  done
  both "$e-info" info "*$e"
  both "$e-validate" validate "*$e"
  both "$e-unpack" unpack "*$e" OUT
done

# Moves of every kind, at seeds across the day, recorded and replayed.
moves=RRRRDDDDLLLLUUUUrrddllu.RDRDLULURRRRRRDDDDDDLLLLLL
for e in QUARVEL1 QUARVEL4 QURVEL11; do
  for cave in 1 7 13 17; do
    for seed in 0 43200000 86399999; do
      tag="$e-$cave-$seed"
      both "sim-$tag" simulate --episode "*$e" --cave "$cave" --seed "$seed" \
        --moves "$moves" --scans 400 --record OUT
      both "rep-$tag" replay "n-sim-$tag"
    done
  done
done
both "bad-option" simulate --episode "*QUARVEL1" --cave 21

echo "web tool: $runs runs, $failed differ"
[ "$failed" = 0 ]
