#!/usr/bin/env bash
# The browser build: the WebAssembly quarvel-tool under node must give the
# native tool's output byte for byte, and the page must play in headless
# Chromium. Needs the native build of .ci/run (build/) and scripts/deps.sh ci.
set -euo pipefail
QZ_SKIP_DEPS=1 QZ_WERROR=1 bash scripts/build-web.sh
bash tests/web/compare-tool.sh build/quarvel-tool build-web/wasm/quarvel-tool.wasm

# The page in Debian's headless Chromium, driven by npm's playwright-core.
command -v chromium >/dev/null || { echo "web: chromium is missing (scripts/deps.sh ci installs it)" >&2; exit 1; }
(cd tests/web && npm ci --no-audit --no-fund --silent)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/quarvel-tool simulate --episode '*QUARVEL1' --cave 1 \
  --moves "$(head -n 1 assets/episodes/QUARVEL1/A.moves)" --record "$work/a.rec" >/dev/null
QZ_TOOL=build/quarvel-tool node tests/web/page-test.mjs build-web/site tests/golden/hashes.txt "$work/a.rec" build-web/shots
