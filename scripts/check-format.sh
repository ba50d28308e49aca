#!/usr/bin/env bash
# Checks that every C and C++ source is laid out as clang-format lays it out
# (.clang-format). Fix with: scripts/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null ||
  { echo "clang-format is missing (scripts/deps.sh installs it)" >&2; exit 1; }
mapfile -t sources < <(git ls-files -- 'src/*.cpp' 'src/*.hpp' 'tools/*.cpp' \
  'tools/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp' 'bench/*.hpp' \
  'bench/*.c' 'fuzz/*.cpp' 'fuzz/*.hpp' 'tests/*.c')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${sources[@]}"
else
  clang-format --dry-run -Werror "${sources[@]}"
  echo "${#sources[@]} sources formatted as clang-format lays them out"
fi
