#!/usr/bin/env bash
# The real game under Xvfb: a frame is shown and a window close ends it with 0;
# the X server killed under it ends it in order with 1.
set -euo pipefail
bash tests/smoke/xvfb_smoke.sh build/quarvel-zint
bash tests/smoke/display_gone.sh build/quarvel-zint
