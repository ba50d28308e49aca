#!/usr/bin/env bash
# The art as players meet it: every built-in cave keeps its tiles apart in
# its own colours without glare.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 scripts/check_colours.py
# The sounds: no clipping, the balance by BS.1770 loudness and by a laptop
# speaker's share, words that carry at their rates, a bright theme.
python3 assets/sounds/make_sounds.py --check
