#!/usr/bin/env bash
# Duplicates, thumbnails and application sizes of Nuvrel side by side with
# peer tools, on the medium corpus, printing the ratios.
#
# usage: bench/clutter-bench.sh [BUILD_DIR [WORK_DIR]]
#   BUILD_DIR  build folder holding bench/bench_* (default: build)
#   WORK_DIR   corpus, JPEGs and results (default: BUILD_DIR/bench-clutter)
#   CORPUS     an existing medium corpus to use instead of WORK_DIR/corpus
#   RUNS       timed rounds (default 7); figures are medians
#
# Rules aligned between the tools: the six personal folders only; hidden
# entries, package contents (*.app and the other bundle folders), empty files
# and symbolic links are left out; a file with several hard links counts once
# (groups are compared by file identity, each named by its smallest path).
# Every tool runs once untimed first, so all read from a warm page cache; the
# duplicate finders then run in turns, round after round, so that a change of
# load on the machine falls on all of them alike.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
work=${2:-$build/bench-clutter}
duplicates=$build/bench/bench_duplicates
thumbnails=$build/bench/bench_thumbnails
app_sizes=$build/bench/bench_app_sizes
make_corpus=$repo/../shared/bench/make-corpus
runs=${RUNS:-7}

for tool in jdupes rdfind vipsthumbnail hyperfine /usr/bin/time; do
    if ! command -v "$tool" > /dev/null; then
        apt-get install -y --no-install-recommends jdupes rdfind libvips-tools hyperfine time
        break
    fi
done
for program in "$duplicates" "$thumbnails" "$app_sizes"; do
    [ -x "$program" ] || { echo "build the benchmarks first: cmake --build $build --target" \
        "bench_duplicates bench_thumbnails bench_app_sizes" >&2; exit 1; }
done

mkdir -p "$work"
corpus=${CORPUS:-$work/corpus}
[ -f "$corpus/.make-corpus" ] || "$make_corpus" --scale medium "$corpus"
folders=()
for name in Downloads Documents Desktop Movies Music Pictures; do folders+=("$corpus/$name"); done

echo "== Load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (timings are shared with whatever else runs)"
echo "== Duplicates (${#folders[@]} folders of $corpus)"
"$duplicates" "$corpus" 2>&1 > "$work/nuvrel.groups" | sed 's/^/  nuvrel: /'
jdupes -r -q -A -0 "${folders[@]}" > "$work/jdupes.groups"
(cd "$work" && rdfind -dryrun true -outputname rdfind.results "${folders[@]}" > /dev/null)
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
PACKAGES = {b"app", b"appex", b"bundle", b"framework", b"plugin", b"kext", b"photoslibrary", b"musiclibrary",
            b"tvlibrary", b"imovielibrary", b"fcpbundle", b"logicx", b"band", b"pages", b"numbers", b"key",
            b"rtfd", b"xcodeproj", b"xcworkspace", b"xcarchive", b"playground", b"prefpane", b"qlgenerator",
            b"mdimporter", b"saver", b"component", b"vst", b"vst3"}

def considered(path):
    parts = path.split(b"/")
    if any(p.startswith(b".") for p in parts if p):
        return False
    for i in range(1, len(parts) - 1):
        name = parts[i]
        dot = name.rfind(b".")
        if dot > 0 and name[dot + 1:].lower() in PACKAGES and os.path.isdir(b"/".join(parts[:i + 1])):
            return False
    st = os.lstat(path)
    return os.path.isfile(path) and not os.path.islink(path) and st.st_size > 0

def nul_groups(name):
    data = open(os.path.join(work, name), "rb").read()
    return [g.split(b"\0") for g in data.split(b"\0\0") if g.strip(b"\0")]

def rdfind_groups():
    groups = {}
    for line in open(os.path.join(work, "rdfind.results"), "rb"):
        if line.startswith(b"#"):
            continue
        fields = line.rstrip(b"\n").split(b" ", 7)
        groups.setdefault(abs(int(fields[1])), []).append(fields[7])
    return list(groups.values())

tools = {"nuvrel": nul_groups("nuvrel.groups"), "jdupes": nul_groups("jdupes.groups"), "rdfind": rdfind_groups()}
# One identity per file; each named by the smallest of its paths that any tool printed.
names = {}
for groups in tools.values():
    for group in groups:
        for path in group:
            st = os.lstat(path)
            key = (st.st_dev, st.st_ino)
            names[key] = min(names.get(key, path), path)

def canonical(groups):
    result = set()
    for group in groups:
        kept = set()
        for path in group:
            if considered(path):
                st = os.lstat(path)
                kept.add(names[(st.st_dev, st.st_ino)])
        if len(kept) > 1:
            result.add(frozenset(kept))
    return result

sets = {tool: canonical(groups) for tool, groups in tools.items()}
for tool, found in sets.items():
    print(f"  {tool}: {len(found)} exact groups, {sum(len(g) for g in found)} files")
for peer in ("jdupes", "rdfind"):
    same = sets["nuvrel"] == sets[peer]
    print(f"  exact groups equal to {peer}'s: {'yes' if same else 'NO'}")
    if not same:
        for g in list(sets["nuvrel"] - sets[peer])[:3]: print("    only nuvrel:", sorted(g))
        for g in list(sets[peer] - sets["nuvrel"])[:3]: print(f"    only {peer}:", sorted(g))
PY

mkdir -p "$work/empty"
python3 - "$work" "$runs" "$duplicates" "$corpus" "${folders[@]}" <<'PY'
# Wall time, processor time and peak memory of each finder, in turns.
import json, os, subprocess, sys, time
work, rounds, duplicates, corpus, folders = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5:]
rdfind = ["rdfind", "-dryrun", "true", "-makeresultsfile", "false"]
commands = {
    "nuvrel": [duplicates, corpus],
    "jdupes": ["jdupes", "-r", "-q", "-A", *folders],
    "rdfind": rdfind + folders,
    # The processes with nothing to scan: what loading the program takes.
    "nuvrel idle": [duplicates, os.path.join(work, "no-such-home")],
    "rdfind idle": rdfind + [os.path.join(work, "empty")],
}

peak_file = os.path.join(work, "peak")

# Peak memory through time(1): a child forked from this interpreter would
# count the interpreter's own memory from before its exec.
def run(argv):
    start = time.perf_counter()
    process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file, *argv],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"{argv[0]} failed")
    return {"wall": time.perf_counter() - start, "cpu": usage.ru_utime + usage.ru_stime,
            "peak_kib": int(open(peak_file).read().split()[-1])}

names = list(commands)
for name in names:
    run(commands[name])
results = {name: [] for name in names}
for round in range(rounds):
    for name in names[round % len(names):] + names[:round % len(names)]:
        results[name].append(run(commands[name]))
json.dump(results, open(os.path.join(work, "duplicates.json"), "w"), indent=1)
PY

echo "== Thumbnails (300 JPEGs of 1 to 12 megapixels, 280 px)"
jpegs=$work/jpegs
[ "$(ls "$jpegs" 2> /dev/null | wc -l)" -eq 300 ] || { rm -rf "$jpegs"; "$thumbnails" make-jpegs "$jpegs" 300; }
rm -rf "$work/vips-out" && mkdir -p "$work/vips-out"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/thumbnails.json" \
    -n nuvrel "${thumbnails@Q} 280 ${jpegs@Q}" \
    -n vipsthumbnail "vipsthumbnail --size 280 -o ${work@Q}/vips-out/%s.jpg ${jpegs@Q}/*.jpg" > "$work/thumbnails.log"

echo "== Application sizes"
# du counts the folder itself and, with -l, every hard link; -x keeps it on
# one file system, as Nuvrel does.
check_sizes() {
    local equal=yes size path expected
    while IFS=$'\t' read -r size path; do
        expected=$(( $(du -sbx -l "$path" | cut -f1) - $(stat -c %s "$path") ))
        [ "$size" -eq "$expected" ] || { equal=no; echo "  $path: nuvrel $size, du $expected" >&2; }
    done < <("$app_sizes" sizes "$@")
    echo "$equal"
}
mapfile -t bundles < <("$app_sizes" bundles "$corpus" | cut -f2)
echo "  ${#bundles[@]} bundles of the corpus, sizes equal to du -sb: $(check_sizes "${bundles[@]}")"
# Three bundles take a few milliseconds: the timing also sizes every top
# folder of the corpus (hidden ones included), which start-up cannot hide.
trees=()
for tree in "$corpus"/* "$corpus"/.[!.]*; do
    [ -d "$tree" ] && [ ! -L "$tree" ] && trees+=("$tree")
done
echo "  ${#trees[@]} top folders of the corpus, sizes equal to du -sb: $(check_sizes "${trees[@]}")"
hyperfine --style basic --warmup 1 --runs "$runs" -N --export-json "$work/apps.json" \
    -n nuvrel "${app_sizes@Q} sizes ${bundles[*]@Q} ${trees[*]@Q}" \
    -n du "du -sbx -l ${bundles[*]@Q} ${trees[*]@Q}" > "$work/apps.log"

echo "== Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work" "$runs" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
def results(name):
    return {r["command"]: r for r in json.load(open(f"{work}/{name}.json"))["results"]}
def medians(name):
    return {command: r["median"] for command, r in results(name).items()}
runs = json.load(open(f"{work}/duplicates.json"))
def median(tool, key):
    return statistics.median(r[key] for r in runs[tool])
d = {tool: median(tool, "wall") for tool in runs}
cpu = {tool: median(tool, "cpu") for tool in runs}
mib = {tool: median(tool, "peak_kib") / 1024 for tool in runs}
peer = min(("jdupes", "rdfind"), key=d.get)
paired = statistics.median(n["wall"] / p["wall"] for n, p in zip(runs["nuvrel"], runs[peer]))
print(f"== Results (medians of {rounds} rounds)")
print(f"  duplicates: nuvrel {d['nuvrel']:.3f} s, jdupes {d['jdupes']:.3f} s, rdfind {d['rdfind']:.3f} s;"
      f" ratio nuvrel / {peer} = {d['nuvrel'] / d[peer]:.2f}, round by round {paired:.2f}"
      f" (below 1.0 wanted, aim 0.5)")
print(f"  duplicates, processor time: nuvrel {cpu['nuvrel']:.3f} s, jdupes {cpu['jdupes']:.3f} s,"
      f" rdfind {cpu['rdfind']:.3f} s; ratio nuvrel / {peer} = {cpu['nuvrel'] / cpu[peer]:.2f}")
print(f"  peak memory: nuvrel {mib['nuvrel']:.1f} MiB, rdfind {mib['rdfind']:.1f} MiB, jdupes {mib['jdupes']:.1f} MiB;"
      f" ratio nuvrel / rdfind = {mib['nuvrel'] / mib['rdfind']:.2f} (at most 1.0 wanted)")
scan, peer_scan = mib["nuvrel"] - mib["nuvrel idle"], mib["rdfind"] - mib["rdfind idle"]
print(f"  memory of the scan beyond the loaded program: nuvrel {scan:.1f} MiB (program alone"
      f" {mib['nuvrel idle']:.1f} MiB), rdfind {peer_scan:.1f} MiB (program alone {mib['rdfind idle']:.1f} MiB);"
      f" ratio {scan / peer_scan:.2f}")
t = medians("thumbnails")
print(f"  thumbnails: nuvrel {300 / t['nuvrel']:.1f} images/s, vipsthumbnail {300 / t['vipsthumbnail']:.1f} images/s;"
      f" ratio nuvrel / vipsthumbnail = {t['vipsthumbnail'] / t['nuvrel']:.2f} (at least 1.0 wanted)")
a = medians("apps")
print(f"  bundle and folder sizes: nuvrel {a['nuvrel'] * 1000:.1f} ms, du {a['du'] * 1000:.1f} ms;"
      f" ratio nuvrel / du = {a['nuvrel'] / a['du']:.2f} (at most 1.0 wanted)")
PY
