#!/usr/bin/env bash
# Installs what is missing, builds, and opens the demo site in the editor;
# without a display (or without the editor), exports the demo site instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
DEMO=data/demo/demo.wss
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$BUILD_DIR/bin/quillon" ]; then
  exec "$BUILD_DIR/bin/quillon" "$DEMO"
fi
OUT=${OUT:-out/demo}
mkdir -p "$OUT"
"$BUILD_DIR/bin/quillon-cli" export "$DEMO" "$OUT"
DIR=$(cd "$OUT" && pwd)
echo "The demo site's pages are in $DIR (start with $DIR/index.html)"
