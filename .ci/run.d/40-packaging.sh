#!/usr/bin/env bash
# What a packager and a player on Debian meet: the manual pages, the menu
# entry and the metainfo pass their validators, a Release build installs
# exactly the listed files, the Debian package passes lintian, installs with
# apt, starts from its menu entry's command, and removes cleanly; and a
# player who is not root plays a root-owned install and saves into their own
# folder. Every tool used here must be present: a missing one fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
app_id=io.github.quarvelzint.QuarvelZint

fail() {
  echo "packaging: FAILED: $*" >&2
  exit 1
}
for tool in desktop-file-validate appstreamcli groff lintian dpkg-shlibdeps cpack \
            apt-get Xvfb xdotool setpriv cc file update-mime-database xdg-mime mimetype; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "packaging: manual pages (groff -man -ww -z)"
for page in packaging/quarvel-zint.6 packaging/quarvel-tool.1; do
  out=$(groff -man -ww -z "$page" 2>&1) || fail "$page: groff failed: $out"
  [ -z "$out" ] || fail "$page: $out"
done

echo "packaging: the manual page says what the README's Playing section says"
# A word or two for each thing the section tells a player.
for topic in F1 F5 F6 F9 F11 F12 Esc Alt+Enter "Pause or P" GAMEPADS "D\\-pad" \
             gamecontrollerdb.txt RECORDINGS last\\-001.rec REPLAY resized maximised \
             "keyboard focus" High.scr portable.txt XDG_DATA_HOME "500 points"; do
  grep -qF -- "$topic" packaging/quarvel-zint.6 || fail "quarvel-zint(6) says nothing of $topic"
done

echo "packaging: the metainfo's controls and screenshots"
metainfo=packaging/$app_id.metainfo.xml
for control in keyboard gamepad; do
  grep -q "<control>$control</control>" "$metainfo" || fail "the metainfo names no $control control"
done
sed -n 's/.*<image[^>]* width="\([0-9]*\)" height="\([0-9]*\)".*/\1 \2/p' "$metainfo" >"$work/sizes"
[ -s "$work/sizes" ] || fail "the metainfo has no screenshots"
while read -r w h; do
  [ "$w" -ge 960 ] && [ "$h" -ge 720 ] || fail "a screenshot of ${w}x$h is under 960x720"
done <"$work/sizes"
for shot in packaging/screenshots/*.png; do
  file "$shot" | grep -q "PNG image data, 960 x 720" || fail "$shot is not 960x720"
done

echo "packaging: Release build and the Debian package"
QZ_DEB_CMAKE_ARGS=-DQZ_WERROR=ON bash packaging/build-deb.sh build-deb >"$work/deb.log" 2>&1 ||
  { cat "$work/deb.log"; fail "the package did not build"; }
deb=$(ls build-deb/quarvel-zint_*.deb)

echo "packaging: the programs are built with Debian's hardening"
for program in quarvel-zint quarvel-tool; do
  bin=build-deb/$program
  # Read into files first: grep -q leaving early would break the pipe.
  readelf -hdlW "$bin" >"$work/elf"
  nm -D "$bin" >"$work/syms"
  grep -q 'Type:.*DYN' "$work/elf" || fail "$program is not a position-independent executable"
  grep -q 'BIND_NOW\|FLAGS.*NOW' "$work/elf" || fail "$program is not linked with bind now"
  grep -q GNU_RELRO "$work/elf" || fail "$program has no read-only relocations"
  grep -q '__stack_chk_fail' "$work/syms" || fail "$program has no stack protector"
  grep -q '__[a-z]*_chk' "$work/syms" || fail "$program has no fortified functions"
done

echo "packaging: staged install"
stage=$work/stage
DESTDIR=$stage cmake --install build-deb >/dev/null
[ "$(ls "$stage")" = usr ] || fail "the staged install wrote outside its prefix: $(ls "$stage")"
(cd "$stage/usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
LC_ALL=C sort packaging/installed-files.txt | diff -u - "$work/files" ||
  fail "the installed files differ from packaging/installed-files.txt"
for size in 16 32 48 64 128 256; do
  file "$stage/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" |
    grep -q "PNG image data, $size x $size" || fail "the ${size}x$size icon is not a $size pixel PNG"
done

echo "packaging: desktop-file-validate"
desktop=$stage/usr/share/applications/$app_id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "$out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=/usr/games/quarvel-zint %f' "$desktop" ||
  fail "the menu entry does not start /usr/games/quarvel-zint with the file it is given"
grep -qx 'MimeType=application/x-quarvel-zint-episode;application/x-quarvel-zint-cave;application/x-quarvel-zint-recording;text/x-quarvel-zint-map;' \
  "$desktop" || fail "the menu entry does not list the game's four kinds of file"

echo "packaging: update-mime-database and xdg-mime query filetype"
# The desktop's own view of our files, from the staged install alone
# (beside the system's types, which text/plain comes from). Episodes, caves
# and recordings are known by their signature even under another name.
out=$(XDG_DATA_DIRS="$stage/usr/share:/usr/share" update-mime-database "$stage/usr/share/mime" 2>&1) ||
  fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database: $out"
files=$work/files-to-type
mkdir -p "$files"
tool=build-deb/quarvel-tool
"$tool" pack-extract QUARVEL1.EPI "$files/Sent.EPI" >/dev/null
cp "$files/Sent.EPI" "$files/from-a-friend"
printf 'WIDTH 3\nHEIGHT 1\nMAPSTART\nWPX\nMAPEND\n' >"$files/room.MAP"
"$tool" import "$files/room.MAP" "$files/room.lev" >/dev/null
"$tool" simulate --map "$files/room.MAP" --moves RRR --record "$files/run.rec" >/dev/null
cp "$files/room.lev" "$files/a-cave"
cp "$files/run.rec" "$files/a-run"
while read -r name want; do
  got=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_DATA_HOME="$work/no-home" \
          XDG_DATA_DIRS="$stage/usr/share:/usr/share" xdg-mime query filetype "$files/$name")
  [ "$got" = "$want" ] || fail "xdg-mime calls $name $got, not $want"
done <<EOF
Sent.EPI application/x-quarvel-zint-episode
from-a-friend application/x-quarvel-zint-episode
room.lev application/x-quarvel-zint-cave
a-cave application/x-quarvel-zint-cave
run.rec application/x-quarvel-zint-recording
a-run application/x-quarvel-zint-recording
room.MAP text/x-quarvel-zint-map
EOF
for kind in application-x-quarvel-zint-episode application-x-quarvel-zint-cave \
            application-x-quarvel-zint-recording text-x-quarvel-zint-map; do
  for size in 16 32 48 64 128 256; do
    file "$stage/usr/share/icons/hicolor/${size}x${size}/mimetypes/$kind.png" |
      grep -q "PNG image data, $size x $size" ||
      fail "the ${size}x$size icon of $kind is not a $size pixel PNG"
  done
done

echo "packaging: appstreamcli validate --no-net"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo does not validate"

echo "packaging: lintian"
lintian --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports an error"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "the package does not depend on SDL2"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=":$(head -1 "$work/display")"

echo "packaging: a player who is not root, on a root-owned install"
# The blank in the prefix checks that the menu entry quotes its command.
prefix="$work/Quarvel Zint"
cmake --install build-deb --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/$app_id.desktop
out=$(desktop-file-validate "$entry" 2>&1) || fail "$out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qxF "Exec=\"$prefix/games/quarvel-zint\" %f" "$entry" ||
  fail "the menu entry does not quote a command with a blank: $(grep '^Exec=' "$entry")"
home=$work/home
mkdir -p "$home"
chown 65534:65534 "$home"
# Runs in a subshell of its own (a pipeline or &), so exec leaves the game
# itself as the process that signals reach.
as_player() {
  cd "$home"
  exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    QZ_SMOKE_REPORT=1 "$@"
}
as_player "$prefix/games/quarvel-zint" --version | grep -q '^quarvel-zint ' ||
  fail "the player cannot run the installed game"
# play_and_save BIN NAME [ENV...]: the player starts BIN and the editor's
# file manager saves the episode in memory as NAME.EPI (F12, F4, F3, the
# name, Enter); it must reach the player's own folder, and SIGTERM then ends
# the game with 0.
play_and_save() {
  local bin=$1 name=$2
  shift 2
  as_player "$@" "$bin" 2>"$work/err" &
  game_pid=$!
  for _ in $(seq 200); do
    grep -q "first frame presented" "$work/err" && break
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/err"; fail "the game ended before its first frame"; }
    sleep 0.1
  done
  grep -q "first frame presented" "$work/err" || fail "no frame within 20 s"
  window=$(DISPLAY=$display xdotool search --name '^Quarvel Zint$' | head -1)
  [ -n "$window" ] || fail "no window titled Quarvel Zint"
  # Each screen gets time to come up on a busy machine before its key.
  for key in F12 F4 F3 "$name" Return; do
    sleep 2
    DISPLAY=$display xdotool key --window "$window" "$key"
  done
  saved=$home/.local/share/quarvel-zint/${name^^}.EPI
  for _ in $(seq 150); do [ -s "$saved" ] && break; sleep 0.1; done
  [ -s "$saved" ] || { ls -laR "$home"; fail "the save did not reach the user's folder"; }
  [ "$(stat -c %u "$saved")" = 65534 ] || fail "the save is not the player's"
  [ ! -e "$(dirname "$bin")/${name^^}.EPI" ] || fail "the save went beside the executable"
  kill -TERM "$game_pid"
  rc=0
  wait "$game_pid" || rc=$?
  [ "$rc" = 0 ] || { cat "$work/err"; fail "the game ended with $rc, not 0, on SIGTERM"; }
  game_pid=""
}
play_and_save "$prefix/games/quarvel-zint" t

echo "packaging: a player's own install, from a build folder not theirs"
# A plain install: what a system needs, without the Debian package's files.
cmake -S . -B build-deb -DQZ_DEBIAN_PACKAGE=OFF >/dev/null
cmake --build build-deb --target man_pages >/dev/null
touch "$work/before-install"
chmod -R go-w build-deb
own=$home/.local
(as_player cmake --install "$PWD/build-deb" --prefix "$own" >"$work/install.log" 2>&1) ||
  { cat "$work/install.log"; fail "the player could not install from a build folder not theirs"; }
written=$(find build-deb -newer "$work/before-install" | head -5)
[ -z "$written" ] || fail "the install wrote into the build folder: $written"
for debian_only in share/lintian share/doc/quarvel-zint/changelog.Debian.gz; do
  [ ! -e "$own/$debian_only" ] || fail "a plain install put in $debian_only"
done
[ -x "$own/games/quarvel-zint" ] || fail "the player's install has no game"
# A prefix the player owns is still no place for game data, and a relative
# XDG_DATA_HOME is ignored. No sound device here: ALSA must keep quiet.
play_and_save "$own/games/quarvel-zint" u XDG_DATA_HOME=reldata SDL_AUDIODRIVER=
[ -z "$(find "$own/games" "$home/reldata" -name '*.rec' -o -name '*.EPI' -o -name 'High.scr' 2>/dev/null)" ] ||
  fail "game data went beside the player's programs or into the relative XDG_DATA_HOME"
! grep -q "ALSA" "$work/err" || fail "ALSA's messages reached the terminal"
cmake -S . -B build-deb -DQZ_DEBIAN_PACKAGE=ON >/dev/null

echo "packaging: apt-get install ./$(basename "$deb")"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "the package did not install"; }
installed=/usr/share/applications/$app_id.desktop
command=$(sed -n 's/^Exec=//p' "$installed" | head -1)
command=${command% %f}
[ -x "$command" ] || fail "the menu entry's command $command is not installed"
echo "packaging: the menu entry's command under Xvfb"
bash tests/smoke/xvfb_smoke.sh "$command" || fail "the installed game did not start"

echo "packaging: removal"
DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq quarvel-zint >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "the package did not remove"; }
! dpkg-query -W -f='${Status}' quarvel-zint 2>/dev/null | grep -q "ok installed" ||
  fail "the package is still installed"
while read -r f; do
  [ ! -e "/usr/$f" ] || fail "/usr/$f is left behind"
done <packaging/installed-files.txt
[ ! -e /usr/share/doc/quarvel-zint ] || fail "/usr/share/doc/quarvel-zint is left behind"
echo "packaging: passed"
