#!/usr/bin/env bash
# Takes the software centre's screenshots with quarvel-tool screenshot, in
# virtual time, so the same build always gives the same pictures, scaled
# three times (960x720: software centres want at least that much) with every
# pixel kept crisp. They are published beside the homepage the metainfo
# names.
# Usage: packaging/make-screenshots.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build}/quarvel-tool
out=packaging/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" screenshot --out "$work/title" --at 4000
"$tool" screenshot --out "$work/cave" --at 12000 --keys "1500:space"
"$tool" screenshot --out "$work/editor" --at 2500 --keys "1000:f12"
mkdir -p "$out"
scale() { python3 packaging/scale-png.py "$1" "$2" 3; }
scale "$work/title-4000.png" "$out/title.png"
scale "$work/cave-12000.png" "$out/cave.png"
scale "$work/editor-2500.png" "$out/editor.png"
ls "$out"
