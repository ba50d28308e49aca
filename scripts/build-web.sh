#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/, a folder any static
# web server can serve (scripts/serve-web.sh serves it on 127.0.0.1).
#
# The pack is made by a native packbuild (build-web/host), then the game and
# quarvel-tool are compiled to WebAssembly with Debian's clang and WASI
# (build-web/wasm). Nothing is downloaded but Debian's packages.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=build-web
jobs=${QZ_JOBS:-4}
[ "${QZ_SKIP_DEPS:-0}" = 1 ] || bash scripts/deps.sh web

cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=OFF >/dev/null
cmake --build "$out/host" -j "$jobs" --target packbuild

cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/wasm32-wasi.cmake" \
  -DQZ_HOST_PACKBUILD="$root/$out/host/packbuild" ${QZ_WERROR:+-DQZ_WERROR=ON} >/dev/null
cmake --build "$out/wasm" -j "$jobs" --target quarvel-zint quarvel-tool

site=$out/site
rm -rf "$site"
mkdir -p "$site"
cp -R web/site/. "$site"/
cp "$out/wasm/quarvel-zint.wasm" "$site"/
echo "site: $site ($(du -sh "$site" | cut -f1)); serve it with: bash scripts/serve-web.sh"
