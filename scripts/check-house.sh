#!/usr/bin/env bash
# Checks the shape of the house: each folder of src/ is a floor, and a file
# includes only from its own floor or the floors below it; SDL appears only
# in the SDL host. Prints every offending line and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A floor=([base]=1 [platform]=2 [resources]=3 [game]=4 [solver]=5
                  [ui]=6 [editor]=7 [frontend]=8 [program]=9)
status=0

while IFS= read -r file; do
  rel=${file#src/}
  dir=${rel%%/*}
  [ "$dir" = "$rel" ] && dir=program   # program.* and main.cpp sit on top
  own=${floor[$dir]:-}
  if [ -z "$own" ]; then
    echo "$file: src/$dir/ is not a floor of the house"
    status=1
    continue
  fi
  while IFS=: read -r line text; do
    inc=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$text")
    target=${inc%%/*}
    [ "$target" = "$inc" ] && target=program
    below=${floor[$target]:-}
    if [ -z "$below" ]; then
      echo "$file:$line: includes \"$inc\", which is not in a floor of src/"
      status=1
    elif ((below > own)); then
      echo "$file:$line: includes \"$inc\" from a floor above its own ($target over $dir)"
      status=1
    fi
  done < <(grep -nE '^#include "' "$file" || true)
done < <(find src -name '*.cpp' -o -name '*.hpp' | sort)

# Nothing above the host knows SDL: not its headers, not its types. (The
# SDL host's own tests in tests/sdl/ drive SDL to test it, and the bare SDL
# program in bench/ is the yardstick the game is measured against.)
while IFS= read -r hit; do
  echo "$hit: SDL outside the SDL host"
  status=1
done < <(grep -rnE '\bSDL_|<SDL' src tools bench fuzz tests --include='*.cpp' \
           --include='*.hpp' --include='*.h' --include='*.c' \
           | grep -v -e '^src/platform/sdl_host\.' -e '^tests/sdl/' \
                     -e '^bench/min_sdl\.c:' \
           | cut -d: -f1,2 || true)

if ((status == 0)); then echo "the house is in order"; fi
exit $status
