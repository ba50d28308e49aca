#!/usr/bin/env bash
# The art as players meet it: every built-in cave keeps its tiles apart in
# its own colours without glare.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 scripts/check_colours.py
