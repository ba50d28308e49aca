#!/usr/bin/env bash
# Starts the game on a virtual X screen and checks what a player would:
# a frame reaches the screen, closing the window ends the game with exit
# code 0, SIGTERM does the same, and without a display it says so and
# ends with 1. Usage: tests/smoke/xvfb_smoke.sh [GAME_EXECUTABLE | BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
exe=${1:-build}
[ -d "$exe" ] && exe=$exe/quarvel-zint
[ -x "$exe" ] || { echo "smoke: $exe not built" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "smoke: FAILED: $*" >&2
  [ -f "$work/err" ] && sed 's/^/  game: /' "$work/err" >&2
  exit 1
}

cc -O2 -o "$work/send_close" tests/smoke/send_close.c -lX11

# Xvfb picks a free display itself and tells us which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

start_game() {
  : >"$work/err"
  SDL_AUDIODRIVER=dummy QZ_SMOKE_REPORT=1 "$exe" 2>"$work/err" &
  game_pid=$!
  for _ in $(seq 200); do
    grep -q "first frame presented" "$work/err" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its first frame"
    sleep 0.1
  done
  fail "no frame presented within 20 s"
}

# Waits up to 10 s for the game to end; its exit code goes to $rc.
wait_end() {
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game is still running"
  rc=0
  wait "$game_pid" || rc=$?
  game_pid=""
}

echo "smoke: window close"
start_game
window=$(xdotool search --name '^Quarvel Zint$' | head -1)
[ -n "$window" ] || fail "no window titled Quarvel Zint"
# No window manager runs here to stretch a full-screen window, so the game
# must make it at the screen's size itself, or part of the picture is lost.
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: *//p')
[ "$size" = 1280x1024 ] || fail "the full-screen window is $size, not the screen's 1280x1024"
sleep 1  # let it play a moment
"$work/send_close" "$window"
wait_end
[ "$rc" = 0 ] || fail "window close ended with $rc, not 0"

echo "smoke: SIGTERM"
start_game
kill -TERM "$game_pid"
wait_end
[ "$rc" = 0 ] || fail "SIGTERM ended with $rc, not 0"

echo "smoke: no display"
rc=0
DISPLAY=:9999 SDL_AUDIODRIVER=dummy "$exe" 2>"$work/err" || rc=$?
[ "$rc" = 1 ] || fail "without a display the exit code was $rc, not 1"
grep -q "no display" "$work/err" || fail "without a display nothing said why"
sed 's/^/  game: /' "$work/err"

echo "smoke: passed"
