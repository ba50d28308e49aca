#!/usr/bin/env bash
# The display server going away under the game, again and again: on the
# title and in the middle of a cave, by SIGKILL and by SIGTERM to the X
# server. Each time the game must end within a second with a non-zero code
# and one line on stderr, and a cave cut short must leave its recording.
# Usage: tests/smoke/display_gone.sh [GAME_EXECUTABLE | BUILD_DIR] [TRIES]
set -euo pipefail
cd "$(dirname "$0")/../.."
exe=${1:-build}
[ -d "$exe" ] && exe=$exe/quarvel-zint
[ -x "$exe" ] || { echo "display gone: $exe not built" >&2; exit 1; }
tries=${2:-6}

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill -9 "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "display gone: FAILED: $*" >&2
  [ -f "$work/err" ] && sed 's/^/  game: /' "$work/err" >&2
  exit 1
}

for try in $(seq "$tries"); do
  signal=$([ $((try % 2)) = 0 ] && echo TERM || echo KILL)
  in_cave=$([ $((try % 3)) != 1 ] && echo yes || echo no)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  disown "$xvfb_pid"  # its end by a signal is the test, not news
  : >"$work/display"
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
  data=$work/data-$try
  mkdir -p "$data"
  SDL_AUDIODRIVER=dummy QZ_SMOKE_REPORT=1 "$exe" --data-dir "$data" 2>"$work/err" &
  game_pid=$!
  for _ in $(seq 200); do
    grep -q "first frame presented" "$work/err" && break
    kill -0 "$game_pid" 2>/dev/null || fail "try $try: the game ended before its first frame"
    sleep 0.1
  done
  grep -q "first frame presented" "$work/err" || fail "try $try: no frame within 20 s"
  if [ "$in_cave" = yes ]; then
    window=$(xdotool search --name '^Quarvel Zint$' | head -1)
    xdotool key --window "$window" space
    sleep "1.$((try % 10))"
  else
    sleep 0.5
  fi
  kill "-$signal" "$xvfb_pid"
  gone=$(date +%s%N)
  for _ in $(seq 150); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.01; done
  kill -0 "$game_pid" 2>/dev/null && fail "try $try: the game still runs without its display"
  took=$((($(date +%s%N) - gone) / 1000000))
  rc=0
  wait "$game_pid" || rc=$?
  game_pid=""
  for _ in $(seq 100); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.05; done
  xvfb_pid=""
  [ "$took" -le 1000 ] || fail "try $try: the game took $took ms to end"
  [ "$rc" = 1 ] || fail "try $try: exit code $rc, not 1"
  grep -v "^quarvel-zint: first frame presented" "$work/err" >"$work/said" || true
  [ "$(wc -l <"$work/said")" = 1 ] || fail "try $try: not one line on stderr"
  grep -q "^quarvel-zint: the display went away" "$work/said" || fail "try $try: no word of why"
  if [ "$in_cave" = yes ]; then
    [ -s "$data/Recordings/last-001.rec" ] || fail "try $try: the cave's recording was not kept"
  fi
  echo "display gone: try $try ($signal, in a cave: $in_cave): exit $rc after $took ms"
done
echo "display gone: passed"
