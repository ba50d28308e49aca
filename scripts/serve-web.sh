#!/usr/bin/env bash
# Serves the site scripts/build-web.sh built on http://127.0.0.1:PORT/ (8731
# unless given), with the isolation headers the page needs.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || { echo "no site yet: run bash scripts/build-web.sh" >&2; exit 1; }
exec node web/serve.mjs build-web/site "${1:-8731}"
