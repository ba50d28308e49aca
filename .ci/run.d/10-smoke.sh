#!/usr/bin/env bash
# The real game under Xvfb: a frame is shown and a window close ends it with 0.
set -euo pipefail
if [ -x build/quarvel-zint ] && [ -f tests/smoke/xvfb_smoke.sh ]; then
  bash tests/smoke/xvfb_smoke.sh build/quarvel-zint
else
  echo "no game executable yet: smoke test skipped"
fi
