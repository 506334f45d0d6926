#!/usr/bin/env bash
# Similar photos: precision and recall of `nuvrel-cli similar` at each level
# against known pairs, and its speed side by side with findimagedupes, on
# one set of JPEGs, in one run.
#
# usage: bench/similar-bench.sh [BUILD_DIR [WORK_DIR]]
#   BUILD_DIR  build folder holding nuvrel-cli (default: build)
#   WORK_DIR   corpus, image set and results (default: BUILD_DIR/bench-similar)
#   CORPUS     an existing corpus to take the originals from instead of
#              making the small one in WORK_DIR/corpus
#   ORIGINALS  originals taken from the corpus's JPEGs (default 30)
#   UNRELATED  unrelated images added (default 60)
#   RUNS       timed rounds (default 3); figures are medians
#   MAKE_CORPUS  the corpus maker (default: ../shared/bench/make-corpus)
#
# The set: each original (a photo-like JPEG of the corpus, 1-12 MP) with four
# edited copies (resized to half, recompressed at quality 60, cropped by 5 %,
# brightened by 20 %) forms a family whose ten pairs are the known pairs;
# unrelated images (other plasma pictures and blurred noise) belong to no
# family. A predicted pair is two images in one group. Nuvrel's timed runs
# start with an empty hash cache, so every image is decoded each round.
# The tools run in turns, round after round, so that a change of load on the
# machine falls on both alike; findimagedupes compares its fingerprints
# in memory and keeps no database here.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
work=${2:-$build/bench-similar}
cli=$build/nuvrel-cli
make_corpus=${MAKE_CORPUS:-$repo/../shared/bench/make-corpus}
originals=${ORIGINALS:-30}
unrelated=${UNRELATED:-60}
runs=${RUNS:-3}

[ -x "$cli" ] || { echo "build nuvrel-cli first: cmake --build $build --target nuvrel-cli" >&2; exit 1; }
if ! command -v findimagedupes > /dev/null || ! command -v convert > /dev/null; then
    echo "installing the peer tool and the image maker: findimagedupes imagemagick (Debian packages)" >&2
    apt-get install -y --no-install-recommends findimagedupes imagemagick
fi

mkdir -p "$work"
corpus=${CORPUS:-$work/corpus}
[ -f "$corpus/.make-corpus" ] || "$make_corpus" --scale small "$corpus"
home=$work/home
set_dir=$home/Pictures/set
if [ ! -f "$work/.set-made" ]; then
    rm -rf "$home"
    mkdir -p "$set_dir"
    # Photo-like JPEGs of the corpus, one per content (the corpus holds
    # exact copies on purpose), largest first.
    python3 - "$corpus" "$originals" > "$work/originals.txt" <<'PY'
import hashlib, os, subprocess, sys
corpus, wanted = sys.argv[1], int(sys.argv[2])
seen, found = set(), []
for folder, dirs, files in os.walk(corpus):
    dirs[:] = [d for d in dirs if not d.startswith(".")]
    for name in files:
        if name.lower().endswith((".jpg", ".jpeg")):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            digest = hashlib.sha256(data).digest()
            if digest in seen:
                continue
            seen.add(digest)
            found.append((os.path.getsize(path), path))
ready = []
for _, path in sorted(found, reverse=True):
    # The corpus holds cut-off pictures on purpose: only sound ones.
    if len(ready) < wanted and subprocess.run(["identify", "-regard-warnings", path],
                                              capture_output=True).returncode == 0:
        ready.append(path)
for path in ready:
    print(path)
PY
    n=0
    while IFS= read -r original; do
        n=$((n + 1))
        family=$(printf 'f%03d' "$n")
        # Turned as its orientation tag says, then stripped: every copy shows
        # the same picture.
        convert "$original" -auto-orient -strip -quality 90 "$set_dir/$family-original.jpg" &
        wait
        src=$set_dir/$family-original.jpg
        convert "$src" -resize 50% -quality 90 "$set_dir/$family-resized.jpg" &
        convert "$src" -quality 60 "$set_dir/$family-q60.jpg" &
        wait
        convert "$src" -gravity center -crop 95%x95%+0+0 +repage -quality 90 "$set_dir/$family-cropped.jpg" &
        convert "$src" -modulate 120 -quality 90 "$set_dir/$family-brightened.jpg" &
        wait
    done < "$work/originals.txt"
    for i in $(seq 1 "$unrelated"); do
        width=$((i % 4 * 400 + 800))
        height=$((i % 3 * 300 + 600))
        size=${width}x$height
        if [ $((i % 3)) -eq 0 ]; then
            convert -seed $((1000 + i)) -size 120x90 xc: +noise Random -blur 0x3 -resize "$size!" \
                -quality 88 "$set_dir/u$(printf '%03d' "$i")-noise.jpg"
        else
            convert -seed $((5000 + i)) -size 80x60 plasma:fractal -resize "$size!" -attenuate 0.4 \
                +noise Gaussian -quality 88 "$set_dir/u$(printf '%03d' "$i")-plasma.jpg"
        fi
    done
    touch "$work/.set-made"
fi
count=$(find "$set_dir" -name '*.jpg' | wc -l)

echo "== Load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (timings are shared with whatever else runs)"
echo "== $count images in $set_dir ($(wc -l < "$work/originals.txt") families of 5, the rest unrelated)"
# With --home the hash cache is HOME/.cache/Nuvrel.
cache=$home/.cache
times=$work/times.txt
: > "$times"
cat "$set_dir"/*.jpg > /dev/null # both tools read from a warm page cache
for round in $(seq 1 "$runs"); do
    rm -rf "$cache"
    start=$(date +%s.%N)
    "$cli" similar --json --level similar --home "$home" > "$work/nuvrel-similar.json" 2> /dev/null
    echo "nuvrel $(echo "$(date +%s.%N) - $start" | bc)" >> "$times"
    rm -rf "$cache"
    start=$(date +%s.%N)
    taskset -c 0 "$cli" similar --json --level similar --home "$home" > /dev/null 2>&1
    echo "nuvrel-1core $(echo "$(date +%s.%N) - $start" | bc)" >> "$times"
    start=$(date +%s.%N)
    findimagedupes -R -q "$set_dir" > "$work/findimagedupes.groups" 2> /dev/null || true
    echo "findimagedupes $(echo "$(date +%s.%N) - $start" | bc)" >> "$times"
done
# With the cache the last round filled: what a second look costs.
start=$(date +%s.%N)
for level in very loose; do
    "$cli" similar --json --level "$level" --home "$home" > "$work/nuvrel-$level.json" 2> /dev/null
done
echo "nuvrel-cached $(echo "($(date +%s.%N) - $start) / 2" | bc -l)" >> "$times"

python3 - "$work" "$count" "$set_dir" <<'PY'
import itertools, json, os, statistics, sys
work, count, set_dir = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def family(name):
    return name.split("-")[0] if name.startswith("f") else None

names = [n for n in os.listdir(set_dir) if n.endswith(".jpg")]
truth = set()
for a, b in itertools.combinations(sorted(names), 2):
    if family(a) and family(a) == family(b):
        truth.add((a, b))

def pairs(groups):
    found = set()
    for group in groups:
        found.update(itertools.combinations(sorted(group), 2))
    return found

def score(groups):
    found = pairs(groups)
    hit = len(found & truth)
    precision = hit / len(found) if found else 1.0
    return precision, hit / len(truth), len(groups)

print("%-26s %9s %7s %7s" % ("", "precision", "recall", "groups"))
for level, label in [("very", "Very Similar (<= 4)"), ("similar", "Similar (<= 8)"), ("loose", "Loosely Similar (<= 12)")]:
    with open(os.path.join(work, "nuvrel-%s.json" % level)) as f:
        groups = [[os.path.basename(p["path"]) for p in g["photos"]] for g in json.load(f)]
    print("%-26s %9.3f %7.3f %7d" % ("nuvrel " + label, *score(groups)))
with open(os.path.join(work, "findimagedupes.groups")) as f:
    groups = [[os.path.basename(p) for p in line.split()] for line in f if line.strip()]
print("%-26s %9.3f %7.3f %7d" % ("findimagedupes (default)", *score(groups)))
print("known pairs: %d" % len(truth))

runs = {}
with open(os.path.join(work, "times.txt")) as f:
    for line in f:
        tool, seconds = line.split()
        runs.setdefault(tool, []).append(float(seconds))
median = {tool: statistics.median(values) for tool, values in runs.items()}
print()
print("%-34s %8s %12s" % ("images per second (median)", "seconds", "images/s"))
for tool, label in [("nuvrel", "nuvrel-cli similar, 2 cores"), ("nuvrel-1core", "nuvrel-cli similar, 1 core"),
                    ("findimagedupes", "findimagedupes -R"), ("nuvrel-cached", "nuvrel-cli similar, cached hashes")]:
    print("%-34s %8.2f %12.1f" % (label, median[tool], count / median[tool]))
print()
print("speed ratio nuvrel / findimagedupes: %.1fx (2 cores), %.1fx (1 core)"
      % (median["findimagedupes"] / median["nuvrel"], median["findimagedupes"] / median["nuvrel-1core"]))
PY
