#!/usr/bin/env bash
# The duplicate scan of the medium corpus with an empty hash cache, the rescan
# with the cache it left, jdupes and rdfind, side by side in one run: wall
# time, processor time (user + system, which other work on a busy machine
# does not inflate) and peak memory, each the median of RUNS runs, and the
# start-up of each tool on an empty home. The walk alone (find reading every
# file's size, inode and times, which a rescan must look at to see a change)
# bounds what any rescan can gain.
#
# usage: bench/rescan-bench.sh [BUILD_DIR [CORPUS_DIR]]
#   BUILD_DIR   holds nuvrel-cli (default: build)
#   CORPUS_DIR  made with ../shared/bench/make-corpus --scale medium when
#               missing (default: BUILD_DIR/bench-corpus); keep it out of the repository
#   RUNS        runs of each command (default 5)
#
# Peer tools: apt-get install jdupes rdfind time (installed when missing).
# Every file is read once before timing, so all tools read from a warm page
# cache; each run is a new process.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$repo/build}")
corpus=$(realpath -m "${2:-$build/bench-corpus}")
runs=${RUNS:-5}
cli=$build/nuvrel-cli

for tool in jdupes rdfind /usr/bin/time; do
    command -v "$tool" > /dev/null || { apt-get install -y --no-install-recommends jdupes rdfind time; break; }
done
[ -x "$cli" ] || { echo "build first: cmake --build $build --target nuvrel-cli" >&2; exit 1; }
[ -e "$corpus" ] || "$repo/../shared/bench/make-corpus" --scale medium "$corpus"

work=$(mktemp -d)
trap 'rm -rf "$work"; rm -rf "$corpus/.cache/Nuvrel"' EXIT
mkdir -p "$work/empty"
folders=()
for name in Downloads Documents Desktop Movies Music Pictures; do folders+=("$corpus/$name"); done
find "${folders[@]}" -type f -print0 | xargs -0 cat > /dev/null 2>&1 || true

# measure NAME COMMAND…: one line "NAME wall-s cpu-s peak-KiB", the output dropped.
measure() {
    local name=$1
    shift
    /usr/bin/time -f "$name %e %U %S %M" -o "$work/measure" "$@" > /dev/null 2> "$work/stderr" \
        || { cat "$work/stderr" >&2; exit 1; }
    awk '{ printf "%s %s %.3f %s\n", $1, $2, $3 + $4, $5 }' "$work/measure" >> "$work/results"
}

echo "== Load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
: > "$work/results"
for ((run = 0; run < runs; ++run)); do
    measure "start-up:nuvrel-cli" "$cli" duplicates --home "$work/empty"
    measure "start-up:rdfind" rdfind -dryrun true -makeresultsfile false "$work/empty"
    measure "start-up:jdupes" jdupes -r -q -A "$work/empty"
    rm -rf "$corpus/.cache/Nuvrel"
    measure "first-scan" "$cli" duplicates --home "$corpus"
    measure "rescan" "$cli" duplicates --home "$corpus"
    measure "jdupes" jdupes -r -q -A "${folders[@]}"
    measure "rdfind" rdfind -dryrun true -makeresultsfile false "${folders[@]}"
    measure "walk:find" find "${folders[@]}" -type f -printf '%s %i %T@ %C@\n'
done
echo "== Load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work/results" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, wall, cpu, kib = line.split()
    rows.setdefault(name, []).append((float(wall), float(cpu), int(kib)))
median = {k: [statistics.median(v[i] for v in rs) for i in range(3)] for k, rs in rows.items()}
print(f"{'command':22}{'wall s':>9}{'cpu s':>9}{'peak MiB':>10}")
for name, (wall, cpu, kib) in median.items():
    print(f"{name:22}{wall:9.3f}{cpu:9.3f}{kib / 1024:10.1f}")
first, again, jd, rd = median["first-scan"], median["rescan"], median["jdupes"], median["rdfind"]
ratio = lambda a, b: a / b if b else float("inf")
print(f"rescan faster than the first scan: wall {ratio(first[0], again[0]):.1f}x, cpu {ratio(first[1], again[1]):.1f}x"
      " (at least 10 wanted)")
floor = [median["start-up:nuvrel-cli"][i] + median["walk:find"][i] for i in range(2)]
print(f"the most a rescan that looks at every file can gain (first scan / (start-up + walk)):"
      f" wall {ratio(first[0], floor[0]):.1f}x, cpu {ratio(first[1], floor[1]):.1f}x")
print(f"first scan / jdupes: wall {ratio(first[0], jd[0]):.2f}, cpu {ratio(first[1], jd[1]):.2f} (0.5 wanted)")
print(f"first scan peak / rdfind peak: {first[2] / rd[2]:.2f} (at most 1 wanted);"
      f" start-up {median['start-up:nuvrel-cli'][2] / 1024:.1f} MiB against rdfind's"
      f" {median['start-up:rdfind'][2] / 1024:.1f}")
PY
