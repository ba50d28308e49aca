#!/usr/bin/env bash
# The real game under Xvfb: a frame is shown and a window close ends it with 0.
set -euo pipefail
bash tests/smoke/xvfb_smoke.sh build/quarvel-zint
