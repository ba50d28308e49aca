#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in a directory of their own and runs
# the thread soaks (the game, the menu and the editor on real time with the
# real timer thread, SECONDS each) and the thread tests that need no time.
# Usage: tests/soak/run_tsan.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=build-tsan
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_TSAN=ON -DQZ_BENCH=OFF >/dev/null
# The soaks live beside what they soak: the menu's, the editor's and the
# whole program's; the timer's thread tests beside the timer.
soaks=(quarvel_platform_tests quarvel_frontend_tests quarvel_editor_tests
       quarvel_program_tests)
cmake --build "$dir" -j "$(nproc)" --target "${soaks[@]}"
run=()
# Newer kernels randomise more address bits than ThreadSanitizer expects.
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
  run=(setarch "$(uname -m)" -R)
fi
for soak in "${soaks[@]}"; do
  QZ_SOAK_SECONDS=${1:-${QZ_SOAK_SECONDS:-20}} \
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    "${run[@]}" "$dir/$soak" --gtest_also_run_disabled_tests \
    --gtest_filter='ThreadSoak.*:TimerThreadTest.*'
done
