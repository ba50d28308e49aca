#!/usr/bin/env bash
# The two threads together under ThreadSanitizer: a session with random keys
# on real time and the real timer thread.
set -euo pipefail
if [ -f tests/soak/run_tsan.sh ]; then
  bash tests/soak/run_tsan.sh
else
  echo "no soak yet: skipped"
fi
