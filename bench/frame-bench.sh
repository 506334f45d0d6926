#!/usr/bin/env bash
# Frame times of the long lists under the offscreen platform: the findings of
# Smart Care and Cleanup (10,000), the large files, the photo grid and the
# duplicate groups (100,000 files each), each scrolled from top to end on the
# real screen. Prints, per case, the median, 95th percentile and maximum
# frame time (wall clock, and the interface thread's processor time) and the
# peak resident memory. Target: 95th percentile under 16 ms, with 10,000
# findings and with 100,000 files.
#
# Usage: bench/frame-bench.sh [BUILD_DIR] [WIDTHxHEIGHT]
# (after building bench_frames). Fixture services keep the user's own
# settings, home and Trash out of it.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
size=${2:-1000x650}
bench="$build/bench/bench_frames"
[ -x "$bench" ] || { echo "no bench at $bench: build the bench_frames target first" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
for case in smart-care cleanup large-files photos duplicates; do
  "$bench" "$case" --size "$size"
  echo
done
