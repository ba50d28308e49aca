#!/usr/bin/env bash
# Builds the Debian package from a Release build of its own: the programs go
# to /usr/games as Debian keeps its games. Prints the package's path.
# Usage: packaging/build-deb.sh [BUILD_DIR]   (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
bash scripts/deps.sh package
# Debian's hardening (bind now, PIE, fortified functions, stack protector),
# as dpkg-buildflags gives it for a package of the archive.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DQZ_DEBIAN_PACKAGE=ON \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  ${QZ_DEB_CMAKE_ARGS:-} >/dev/null
# Only what the package holds: the test programs are not needed for it.
cmake --build "$dir" -j "$(nproc)" --target quarvel-zint quarvel-tool icons man_pages
rm -f "$dir"/quarvel-zint_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/quarvel-zint_*.deb
