#!/usr/bin/env bash
# The two threads together under ThreadSanitizer: a session with random keys
# on real time and the real timer thread.
set -euo pipefail
bash tests/soak/run_tsan.sh
