#!/usr/bin/env bash
# The same suite built by clang, as a packager's Release build with warnings
# as errors: what GCC lets through, clang may not, and the other way round.
set -euo pipefail
command -v clang++ >/dev/null || { echo "clang: clang++ is missing (scripts/deps.sh installs it)" >&2; exit 1; }
jobs=$(nproc)
# This build also leaves FFmpeg out, as a player's machine without its
# libraries would: quarvel-tool builds, runs and says how to get videos.
CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQZ_WERROR=ON -DQZ_BENCH=OFF -DQZ_VIDEO=OFF >/dev/null
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs"
