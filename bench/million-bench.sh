#!/usr/bin/env bash
# Memory and time of the duplicate scan at scale, side by side with jdupes and
# rdfind in one run, on a home of 500,000 small files and on the medium corpus.
#
# usage: bench/million-bench.sh [BUILD_DIR [WORK_DIR]]
#   BUILD_DIR  build folder holding nuvrel-cli and bench/bench_duplicates (default: build)
#   WORK_DIR   corpora and results (default: BUILD_DIR/bench-million); keep it out of the repository
#   FILES      files of the many-files home (default 500000)
#
# Peer tools: apt-get install jdupes rdfind time (installed when missing).
# Every file is read once before timing, so all tools read from a warm page
# cache. "Cold" and "warm" below are the hash cache's state: cold starts from
# an empty cache, warm is a rescan with the cache the cold run left (a new
# process each time). Peak memory is time(1)'s maximum resident set size.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
work=${2:-$build/bench-million}
cli=$build/nuvrel-cli
app_scan=$build/bench/bench_duplicates
files=${FILES:-500000}

for tool in jdupes rdfind /usr/bin/time; do
    command -v "$tool" > /dev/null || { apt-get install -y --no-install-recommends jdupes rdfind time; break; }
done
for program in "$cli" "$app_scan"; do
    [ -x "$program" ] || { echo "build first: cmake --build $build --target nuvrel-cli bench_duplicates" >&2; exit 1; }
done

mkdir -p "$work" "$work/empty"
[ -f "$work/many/.make-many-files" ] || "$repo/bench/make-many-files" --files "$files" "$work/many"
[ -f "$work/medium/.make-corpus" ] || "$repo/../shared/bench/make-corpus" --scale medium "$work/medium"

# measure NAME COMMAND…: one line "NAME seconds peak-KiB", the output dropped.
measure() {
    local name=$1
    shift
    /usr/bin/time -f "$name %e %M" -o "$work/measure" "$@" > /dev/null 2> "$work/stderr" \
        || { cat "$work/stderr" >&2; exit 1; }
    cat "$work/measure" | tee -a "$work/results"
}

: > "$work/results"
echo "== Load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
measure "idle:nuvrel-cli" "$cli" duplicates --home "$work/empty"
measure "idle:bench_duplicates" "$app_scan" "$work/empty" "$work/empty/cache"
measure "idle:rdfind" rdfind -dryrun true -makeresultsfile false "$work/empty"
measure "idle:jdupes" jdupes -r -q -A "$work/empty"
for corpus in many medium; do
    home=$work/$corpus
    folders=()
    for name in Downloads Documents Desktop Movies Music Pictures; do folders+=("$home/$name"); done
    walked=$(find "${folders[@]}" -type f -size +0 -not -path '*/.*' | wc -l)
    echo "$corpus:files $walked" | tee -a "$work/results"
    find "${folders[@]}" -type f -print0 | xargs -0 cat > /dev/null 2>&1 || true
    cache=$work/cache-$corpus
    # The command-line tool keeps its cache under --home's .cache.
    rm -rf "$home/.cache/Nuvrel" "$cache"
    measure "$corpus:cli-table-cold" "$cli" duplicates --home "$home"
    rm -rf "$home/.cache/Nuvrel"
    measure "$corpus:cli-json-cold" "$cli" duplicates --json --home "$home"
    measure "$corpus:cli-json-warm" "$cli" duplicates --json --home "$home"
    measure "$corpus:cli-table-warm" "$cli" duplicates --home "$home"
    rm -rf "$home/.cache/Nuvrel"
    measure "$corpus:app-cold" "$app_scan" "$home" "$cache"
    measure "$corpus:app-warm" "$app_scan" "$home" "$cache"
    measure "$corpus:jdupes" jdupes -r -q -A "${folders[@]}"
    measure "$corpus:rdfind" rdfind -dryrun true -makeresultsfile false "${folders[@]}"
    # The corpus is shared with the other benchmarks, whose junk scan would list this cache.
    rm -rf "$home/.cache/Nuvrel" "$cache"
done
echo "== Load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work/results" <<'PY'
import sys
r = {}
for line in open(sys.argv[1]):
    name, *values = line.split()
    r[name] = [float(v) for v in values]
idle = {k.split(":")[1]: v[1] / 1024 for k, v in r.items() if k.startswith("idle:")}
for corpus in ("many", "medium"):
    files = r[f"{corpus}:files"][0]
    rd, jd = r[f"{corpus}:rdfind"], r[f"{corpus}:jdupes"]
    print(f"== {corpus}: {int(files):,} files walked")
    print(f"  {'':24}{'time s':>9}{'peak MiB':>10}{'÷ rdfind mem':>14}{'÷ jdupes time':>15}{'B/file beyond start-up':>24}")
    for key, program in (("cli-table-cold", "nuvrel-cli"), ("cli-json-cold", "nuvrel-cli"),
                         ("cli-table-warm", "nuvrel-cli"), ("cli-json-warm", "nuvrel-cli"),
                         ("app-cold", "bench_duplicates"), ("app-warm", "bench_duplicates"),
                         ("jdupes", "jdupes"), ("rdfind", "rdfind")):
        seconds, kib = r[f"{corpus}:{key}"]
        per_file = (kib / 1024 - idle[program]) * 1024 * 1024 / files
        print(f"  {key:24}{seconds:9.2f}{kib / 1024:10.1f}{kib / rd[1]:14.2f}{seconds / jd[0]:15.2f}{per_file:24.0f}")
    table, json = r[f"{corpus}:cli-table-cold"], r[f"{corpus}:cli-json-cold"]
    print(f"  --json over table: memory {json[1] / table[1]:.2f}, time {json[0] / table[0]:.2f} (at most 1.10 wanted)")
    print(f"  rescan with the cache: {r[f'{corpus}:app-cold'][0] / r[f'{corpus}:app-warm'][0]:.1f}x faster than with an"
          f" empty one (app path; at least 10 wanted)")
print("  start-up sizes (MiB): " + ", ".join(f"{k} {v:.1f}" for k, v in idle.items()))
PY
