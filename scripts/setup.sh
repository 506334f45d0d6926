#!/usr/bin/env bash
# Installs the missing Debian packages and builds Nuvrel incrementally.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments for the first configure...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true

mapfile -t wanted < <(grep -v '^[[:space:]]*#' "$root/scripts/packages.txt" | sed '/^[[:space:]]*$/d')
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# Configure once; later runs only rebuild what changed (CMake re-runs itself
# when a CMakeLists.txt or a source glob changes).
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >&2
fi
cmake --build "$build" >&2
