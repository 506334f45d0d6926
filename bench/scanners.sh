#!/bin/bash
# Junk scan against du, large-file scan against find, on the same folders of a
# generated corpus, side by side in one run. Checks that the results agree
# exactly and prints the time ratios Nuvrel ÷ peer (below 1.0: Nuvrel is faster).
#
#   bench/scanners.sh [BUILD_DIR] [CORPUS_DIR]
#
# The corpus (../shared/bench/make-corpus --scale medium) is built on first
# use. Times are wall-clock means over warm runs (hyperfine when installed,
# else repeated runs). MINIMUM sets the large-file floor (default 50000000).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$repo/build}")
corpus=$(realpath -m "${2:-$build/bench-corpus}")
minimum=${MINIMUM:-50000000}
runs=${RUNS:-10}

if [ ! -e "$corpus" ]; then
  "$repo/../shared/bench/make-corpus" --scale medium "$corpus"
fi
cmake --build "$build" --target bench_scanners >/dev/null
bench="$build/bench/bench_scanners"
if ! command -v hyperfine >/dev/null && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  apt-get install -y -qq hyperfine >/dev/null 2>&1 || true
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peers, written as scripts so that both sides start the same way. The junk
# scan measures every child of every target it walks; du gets the same
# children (hidden ones too), counts hard links each time (-l) as the scan
# does, and stays on one file system (-x) as the scan does.
shopt -s dotglob nullglob
{
  printf 'exec du -s -b -l -x -0 --'
  while IFS= read -r -d '' target; do
    for child in "$target"/*; do printf ' %q' "$child"; done
  done < <("$bench" targets "$corpus")
  echo
} > "$work/du.sh"
packages=(app appex bundle framework plugin kext photoslibrary musiclibrary tvlibrary imovielibrary fcpbundle
  logicx band pages numbers key rtfd xcodeproj xcworkspace xcarchive playground prefpane qlgenerator mdimporter
  saver component vst vst3)
{
  printf 'exec find'
  for root in Downloads Documents Desktop Movies Music; do
    [ -d "$corpus/$root" ] && printf ' %q' "$corpus/$root"
  done
  printf " -xdev \\( -name '.*' -o -type d \\( -false"
  for extension in "${packages[@]}"; do printf " -o -iname '*.%s'" "$extension"; done
  # -size +N means more than N bytes; the scan reports files of exactly the minimum.
  printf " \\) \\) -prune -o -type f -size +%dc -printf '%%s %%p\\\\0'\n" "$((minimum - 1))"
} > "$work/find.sh"
printf 'exec %q junk %q\n' "$bench" "$corpus" > "$work/junk.sh"
printf 'exec %q large %q %d\n' "$bench" "$corpus" "$minimum" > "$work/large.sh"

# Agreement first: sizes and paths, byte for byte.
bash "$work/du.sh" > "$work/du.out"
bash "$work/junk.sh" > "$work/junk.out"
"$bench" children "$corpus" > "$work/children.out"
bash "$work/find.sh" > "$work/find.out"
bash "$work/large.sh" > "$work/large.out"
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
def records(name, sep=b" "):
    data = open(os.path.join(work, name), "rb").read()
    out = []
    for record in data.split(b"\0")[:-1]:
        size, path = record.split(sep, 1)
        out.append((int(size), path))
    return out
du = []
for size, path in records("du.out", b"\t"):
    st = os.lstat(path)
    # du counts the folder's own entry; the scan measures what lies below it.
    du.append((size - st.st_size if os.path.isdir(path) and not os.path.islink(path) else size, path))
children, junk = records("children.out"), records("junk.out")
found, large = records("find.out"), records("large.out")
failures = []
if sorted(du) != sorted(children):
    failures.append("children: %d du records, %d scan records, %d differ"
                    % (len(du), len(children), len(set(du) ^ set(children))))
expected_junk = sorted(r for r in du if r[0] > 1_000_000)
if sorted(junk) != expected_junk:
    failures.append("junk findings differ from du's children over 1,000,000 bytes")
if [s for s, _ in junk] != sorted((s for s, _ in junk), reverse=True):
    failures.append("junk findings are not largest first")
if sorted(found) != sorted(large):
    failures.append("large files: find %d, scan %d" % (len(found), len(large)))
if [s for s, _ in large] != sorted((s for s, _ in large), reverse=True):
    failures.append("large files are not largest first")
print("agreement: %d children measured (%d findings, %d bytes), %d large files (%d bytes)"
      % (len(children), len(junk), sum(s for s, _ in junk), len(large), sum(s for s, _ in large)))
for failure in failures:
    print("MISMATCH:", failure)
sys.exit(1 if failures else 0)
PY

# Then speed, warm caches, both sides in the same run.
measure() { # name ours peer
  if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/$1.json" \
      -n "nuvrel $1" "bash $2" -n "peer $1" "bash $3" >/dev/null 2>&1
    python3 - "$work/$1.json" "$1" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, peer = r[0]["mean"], r[1]["mean"]
print("%-6s nuvrel %.3f s ± %.3f   peer %.3f s ± %.3f   ratio %.2f"
      % (sys.argv[2], ours, r[0]["stddev"], peer, r[1]["stddev"], ours / peer))
PY
  else
    python3 - "$1" "$2" "$3" "$runs" <<'PY'
import statistics, subprocess, sys, time
name, ours_cmd, peer_cmd, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def timed(script):
    t = time.perf_counter()
    subprocess.run(["bash", script], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t
for _ in range(3):
    timed(ours_cmd); timed(peer_cmd)
ours, peer = [], []
for _ in range(runs):  # interleaved, so that load from elsewhere hits both sides alike
    ours.append(timed(ours_cmd)); peer.append(timed(peer_cmd))
o, p = statistics.median(ours), statistics.median(peer)
print("%-6s nuvrel %.3f s   peer %.3f s   ratio %.2f (medians of %d)" % (name, o, p, o / p, runs))
PY
  fi
}
echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
measure junk "$work/junk.sh" "$work/du.sh"
measure large "$work/large.sh" "$work/find.sh"
