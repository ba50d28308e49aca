#!/usr/bin/env bash
# The game's options as a player types them; none of this needs a display.
# Usage: tests/smoke/command_line.sh GAME_EXECUTABLE
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
asan=${ASAN_OPTIONS:-}
# run EXPECTED_EXIT ARGS...: the exit code, stdout in $work/out, stderr in $work/err
run() {
  local want=$1 rc=0
  shift
  env -u WAYLAND_DISPLAY DISPLAY=:9999 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="$asan" "$exe" "$@" \
    >"$work/out" 2>"$work/err" </dev/null || rc=$?
  if [ "$rc" != "$want" ]; then
    echo "FAIL: quarvel-zint $* ended with $rc, not $want"; failures=$((failures + 1))
  fi
}
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}

run 0 --help
check "--help prints the usage" grep -q '^Usage: quarvel-zint \[OPTION\]' "$work/out"
check "--help names every option" grep -q -- '--data-dir DIR' "$work/out"
check "--help says nothing on stderr" test ! -s "$work/err"
run 0 -h
check "-h is --help" grep -q '^Usage:' "$work/out"

run 0 --version
check "--version prints name and version" grep -qx 'quarvel-zint [0-9][0-9.]*' "$work/out"

for args in "--bogus" "-x" "--window one.EPI two.EPI" "--data-dir" "--data-dir="; do
  # shellcheck disable=SC2086
  run 2 $args
  check "$args: one line saying what is wrong" \
    grep -q '^quarvel-zint: \(unknown option\|unexpected argument\|--data-dir needs\)' "$work/err"
  check "$args: then the usage on stderr" grep -q '^Usage: quarvel-zint' "$work/err"
  check "$args: nothing on stdout" test ! -s "$work/out"
done
run 2 --bogus
check "the unknown option is named" grep -qx "quarvel-zint: unknown option '--bogus'" "$work/err"

run 2 --data-dir "$work/missing"
check "a missing --data-dir is named" grep -q "missing: no such folder" "$work/err"
touch "$work/file"
run 2 --data-dir "$work/file"

# What the player typed comes back escaped, as quarvel-tool prints names:
# a terminal escape or a line break in an argument cannot steer the terminal
# or forge a line of its own.
esc=$(printf '\033')
for args in "--bo${esc}]0;owned${esc}\\gus" "extra${esc}[2J" "--data-dir=$work/mi${esc}[31mss
ing"; do
  # A lone argument is a FILE to open; a second one is the unexpected one.
  first=()
  [[ $args == extra* ]] && first=(one.EPI)
  run 2 "${first[@]}" "$args"
  check "an escape in '$args' is shown as \\x1b" grep -qF '\x1b' "$work/err"
  check "no raw escape reaches the terminal for '$args'" test "$(grep -c "$esc" "$work/err")" = 0
  check "the message about '$args' is one line" \
    test "$(grep -c '^quarvel-zint: ' "$work/err")" = 1
done

# Accepted options go on to the game, which here finds no display. SDL's
# failed start leaves a D-Bus buffer behind: not ours to count as a leak.
asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
mkdir "$work/data"
for args in "" "--window" "--fullscreen" "--window --fullscreen" "--data-dir $work/data" \
            "--data-dir=$work/data --window" "--window $work/data/some.EPI" \
            "-- $work/data/-dash.LEV"; do
  # shellcheck disable=SC2086
  run 1 $args
  check "'$args' is accepted and starts the game" grep -q "no display" "$work/err"
done

if [ "$failures" -ne 0 ]; then
  echo "command line: $failures failed"
  exit 1
fi
echo "command line: passed"
