#!/usr/bin/env bash
# Sets everything up and runs Nuvrel. Without a display, prints a read-only
# reading of this machine from the command-line tool instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" "$root/build"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/nuvrel"
fi
echo "No display: showing a read-only reading from nuvrel-cli instead of the window." >&2
exec "$root/build/nuvrel-cli" smartcare
