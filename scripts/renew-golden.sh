#!/usr/bin/env bash
# Records the golden frames anew: run this only when a change of what the
# game shows is meant (new art, a new rule), then look at the pictures in
# tests/golden/ before committing them with their hashes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quarvel_program_tests
QZ_RENEW_GOLDEN=1 "$build/quarvel_program_tests" --gtest_filter='Golden*'
"$build/quarvel_program_tests" --gtest_filter='Golden*'
git -C "$root" status --short -- tests/golden
