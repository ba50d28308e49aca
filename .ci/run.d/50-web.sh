#!/usr/bin/env bash
# The browser build: the WebAssembly quarvel-tool under node must give the
# native tool's output byte for byte, and the page must play in headless
# Chromium. Needs the native build of .ci/run (build/) and scripts/deps.sh ci.
set -euo pipefail
QZ_SKIP_DEPS=1 QZ_WERROR=1 bash scripts/build-web.sh
bash tests/web/compare-tool.sh build/quarvel-tool build-web/wasm/quarvel-tool.wasm
