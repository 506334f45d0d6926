#!/usr/bin/env bash
# Peak memory of `nuvrel-cli duplicates` on a home of numbered files that are
# all different ("file 1.dat" … "file N.dat", N = 300,000 by default, in
# folders of 1,000) and same-named photos in year folders, side by side with
# rdfind on the same folders, printing the ratio. No file has a copy, so both
# must report no duplicates.
#
# usage: bench/numbered-names-bench.sh [BUILD_DIR [WORK_DIR]]
#   BUILD_DIR  build folder holding nuvrel-cli (default: build)
#   WORK_DIR   where the home is made (default: BUILD_DIR/bench-numbered)
#   FILES      how many numbered files (default 300000)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
work=${2:-$build/bench-numbered}
files=${FILES:-300000}
cli=$build/nuvrel-cli

for tool in rdfind /usr/bin/time; do
    if ! command -v "$tool" > /dev/null; then
        apt-get install -y --no-install-recommends rdfind time
        break
    fi
done
[ -x "$cli" ] || { echo "build nuvrel-cli first: cmake --build $build --target nuvrel-cli" >&2; exit 1; }

home=$work/home
if [ ! -f "$home/.made-$files" ]; then
    rm -rf "$home"
    python3 - "$home" "$files" <<'PY'
import os, sys
home, count = sys.argv[1], int(sys.argv[2])
for i in range(1, count + 1):
    folder = os.path.join(home, "Documents", "Data", f"part-{(i - 1) // 1000:04d}")
    if (i - 1) % 1000 == 0:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"file {i}.dat"), "w") as f:
        f.write(f"record {i}\n")
for year in range(2015, 2026):
    folder = os.path.join(home, "Pictures", str(year))
    os.makedirs(folder, exist_ok=True)
    for i in range(1, 201):
        with open(os.path.join(folder, f"IMG_{i:04d}.jpg"), "w") as f:
            f.write(f"photo {year} {i}\n")
open(os.path.join(home, f".made-{count}"), "w").close()
PY
fi

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }

echo "== $files numbered files and 2,200 same-named photos in $home"
groups=$("$cli" duplicates --home "$home" 2>/dev/null | tail -n 1)
echo "nuvrel-cli duplicates: $groups"
nuvrel_kb=$(peak "$cli" duplicates --home "$home")
rdfind_kb=$(cd "$work" && peak rdfind -dryrun true -makeresultsfile false "$home/Documents" "$home/Pictures")
echo "peak memory: nuvrel-cli ${nuvrel_kb} KB, rdfind ${rdfind_kb} KB"
python3 -c "print(f'ratio nuvrel/rdfind: {$nuvrel_kb / $rdfind_kb:.2f}')"
