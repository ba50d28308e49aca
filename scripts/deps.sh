#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, skipping the ones
# already there (so a warm machine does not wait for apt).
set -euo pipefail
# What to install: "play" (build and start the game), "test" (also run the
# tests, the default) or "ci" (also the clang build, the packaging checks and
# the benchmarks' tools), "web" (what builds the browser's site) or "package"
# ("play" and what building the Debian package takes). A player need not
# install a packager's tools.
set_name=${1:-test}
packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev
)
# The WebAssembly toolchain: Debian's clang with the WASI C and C++ libraries;
# node serves the site and runs the WebAssembly tool.
web_packages=(clang-19 lld-19 wasi-libc libc++-19-dev-wasm32 libc++abi-19-dev-wasm32
              libclang-rt-19-dev-wasm32 nodejs)
# FFmpeg's libraries, for quarvel-tool's videos of recordings (the tool
# builds without them and says so when asked for a video).
video_packages=(libavformat-dev libavcodec-dev)
case $set_name in
  play) ;;
  web) packages+=("${web_packages[@]}") ;;
  package) packages+=(dpkg-dev file "${video_packages[@]}") ;;
  test | ci)
    packages+=(xvfb xauth xdotool clang-format "${video_packages[@]}")
    if [ "$set_name" = ci ]; then
      packages+=(clang desktop-file-utils appstream groff-base lintian dpkg-dev file
                 valgrind python3)
      # The packaging check asks the desktop what our files are.
      packages+=(shared-mime-info xdg-utils libfile-mimeinfo-perl)
      # The browser build and its page tests (node and npm come with the machine).
      packages+=("${web_packages[@]}" chromium)
    fi
    ;;
  *) echo "usage: $0 [play|test|ci|web|package]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
