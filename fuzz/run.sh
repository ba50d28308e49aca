#!/bin/sh
# Builds one fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a while.
#
#   fuzz/run.sh TARGET SECONDS     e.g. fuzz/run.sh unpack 120
#
# TARGET is the part after "fuzz_" in fuzz/fuzz_TARGET.cpp. The seeds in
# fuzz/corpus/TARGET/ are read but never changed; inputs the fuzzer finds go
# to BUILD/corpus/TARGET/ and crashes to BUILD/artifacts/TARGET/, where BUILD
# is $QZ_FUZZ_BUILD or build-fuzz in the source tree. Copy a crash into the
# seed corpus once it is fixed, so the tests keep replaying it.
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=${1#fuzz_}
seconds=$2
case $seconds in
  '' | *[!0-9]*) echo "$0: SECONDS must be a whole number" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/fuzz/fuzz_$target.cpp" ]; then
  echo "$0: no fuzz target fuzz/fuzz_$target.cpp" >&2
  exit 2
fi
build=${QZ_FUZZ_BUILD:-$root/build-fuzz}

CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja \
  -DQZ_FUZZ=ON -DQZ_SANITIZE=ON -DQZ_BENCH=OFF >/dev/null
ninja -C "$build" -j"${QZ_JOBS:-2}" "fuzz_$target"

mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
exec "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/$target/" \
  "$build/corpus/$target" "$root/fuzz/corpus/$target"
