#!/usr/bin/env bash
# The two threads together under ThreadSanitizer: a session with random keys
# on real time and the real timer thread, the menu and the editor with its
# test plays, a minute each, and the cut-down end of a test play that meets
# the scroll handler on every run.
set -euo pipefail
bash tests/soak/run_tsan.sh 60
