#!/bin/bash
# The cost of checking before acting, on fresh copies of a generated corpus
# in alternating rounds, as median times and ratios:
# - junk: "nuvrel-cli apply --yes" of the junk plan against "rm -rf" of the
#   same folders (near 1.0: confinement and identity checks cost nothing
#   measurable);
# - duplicates: "apply --yes" of the duplicate plan, whose every copy is
#   compared byte for byte with the copy that stays just before it goes,
#   against the same plan without the copies that stay (no comparison), "rm"
#   of the same files, and jdupes deleting them ("-d -N", which also compares
#   byte for byte before it deletes).
#
#   bench/apply-bench.sh [BUILD_DIR] [CORPUS_DIR]
#
# The corpus (../shared/bench/make-corpus --scale medium --no-images) is
# built on first use. RUNS sets the number of rounds (default 5). Peer tool:
# apt-get install jdupes (installed when missing).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$repo/build}")
corpus=$(realpath -m "${2:-$build/bench-corpus-junk}")
runs=${RUNS:-5}

if [ ! -e "$corpus" ]; then
  "$repo/../shared/bench/make-corpus" --scale medium --no-images "$corpus"
fi
command -v jdupes >/dev/null || apt-get install -y --no-install-recommends jdupes >/dev/null
cmake --build "$build" --target nuvrel-cli >/dev/null
cli="$build/nuvrel-cli"

work=$(mktemp -d "$build/apply-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root"

# Junk lives outside the personal folders, duplicates inside them: each part
# copies only its own.
fresh_copy() {
  local part=${1:-junk}
  rm -rf "$work/home"
  mkdir "$work/home"
  shopt -s dotglob
  for entry in "$corpus"/*; do
    case "$(basename "$entry")" in
      Desktop | Documents | Downloads | Movies | Music | Pictures) [ "$part" = duplicates ] && cp -a "$entry" "$work/home/" ;;
      *) [ "$part" = junk ] && cp -a "$entry" "$work/home/" ;;
    esac
  done
  shopt -u dotglob
  sync
}

# The plan of the first copy names the folders rm gets: its paths are the
# same in every copy, but the identities are not, so each apply round plans
# again (untimed) on its own copy.
fresh_copy
"$cli" clean --home "$work/home" --system-root "$work/root" --plan-out "$work/plan.json" 2>/dev/null
python3 - "$work/plan.json" > "$work/targets" <<'PY'
import json, sys
for entry in json.load(open(sys.argv[1]))["entries"]:
    sys.stdout.write(entry["path"] + "\0")
PY
count=$(tr -cd '\0' < "$work/targets" | wc -c)
echo "junk plan: $count entries"

seconds() { python3 -c 'import sys,time; print(f"{time.time():.6f}")'; }
apply_times=() rm_times=()
for ((round = 1; round <= runs; round++)); do
  fresh_copy
  "$cli" clean --home "$work/home" --system-root "$work/root" --plan-out "$work/plan.json" 2>/dev/null
  start=$(seconds)
  "$cli" apply "$work/plan.json" --yes --home "$work/home" --system-root "$work/root" >/dev/null
  apply_times+=("$(python3 -c "print($(seconds) - $start)")")

  fresh_copy
  start=$(seconds)
  xargs -0 rm -rf -- < "$work/targets"
  rm_times+=("$(python3 -c "print($(seconds) - $start)")")
done

python3 - "${apply_times[*]}" "${rm_times[*]}" <<'PY'
import statistics, sys
apply = [float(x) for x in sys.argv[1].split()]
rm = [float(x) for x in sys.argv[2].split()]
a, r = statistics.median(apply), statistics.median(rm)
print(f"apply --yes: median {a:.3f} s over {len(apply)} rounds")
print(f"rm -rf:      median {r:.3f} s over {len(rm)} rounds")
print(f"ratio apply / rm: {a / r:.2f}")
PY

# Duplicates: each round plans on its own copy (untimed), then times the
# plan, the plan without its comparisons, rm and jdupes on fresh copies.
plan_duplicates() {
  rm -rf "$work/home/.cache/Nuvrel"
  "$cli" duplicates --home "$work/home" --system-root "$work/root" --plan-out "$work/dups.json" 2>/dev/null
}
compared=() uncompared=() dup_rm=() dup_jdupes=()
for ((round = 1; round <= runs; round++)); do
  fresh_copy duplicates
  plan_duplicates
  start=$(seconds)
  "$cli" apply "$work/dups.json" --yes --home "$work/home" --system-root "$work/root" >/dev/null
  compared+=("$(python3 -c "print($(seconds) - $start)")")

  fresh_copy duplicates
  plan_duplicates
  # The same entries as plain moves: no copy that stays, so no comparison.
  python3 - "$work/dups.json" > "$work/plain.json" <<'PY'
import json, sys
plan = json.load(open(sys.argv[1]))
for entry in plan["entries"]:
    entry.pop("keptCopy", None)
    entry.pop("group", None)
json.dump(plan, sys.stdout)
PY
  python3 - "$work/dups.json" > "$work/dup-targets" <<'PY'
import json, sys
for entry in json.load(open(sys.argv[1]))["entries"]:
    sys.stdout.write(entry["path"] + "\0")
PY
  start=$(seconds)
  "$cli" apply "$work/plain.json" --yes --home "$work/home" --system-root "$work/root" >/dev/null
  uncompared+=("$(python3 -c "print($(seconds) - $start)")")

  fresh_copy duplicates
  start=$(seconds)
  xargs -0 rm -f -- < "$work/dup-targets"
  dup_rm+=("$(python3 -c "print($(seconds) - $start)")")

  fresh_copy duplicates
  cat $(find "$work/home" -type f) >/dev/null 2>&1 || true
  start=$(seconds)
  jdupes -r -q -d -N "$work/home"/{Desktop,Documents,Downloads,Movies,Music,Pictures} >/dev/null 2>&1 || true
  dup_jdupes+=("$(python3 -c "print($(seconds) - $start)")")
done
count=$(tr -cd '\0' < "$work/dup-targets" | wc -c)
bytes=$(python3 -c "import json,sys; print(sum(e['size'] for e in json.load(open(sys.argv[1]))['entries']))" "$work/dups.json")
echo "duplicate plan: $count copies, $bytes bytes, each compared with the copy that stays"
python3 - "${compared[*]}" "${uncompared[*]}" "${dup_rm[*]}" "${dup_jdupes[*]}" <<'PY'
import statistics, sys
names = ["apply --yes (compared)", "apply --yes (no compare)", "rm", "jdupes -d -N"]
medians = [statistics.median(float(x) for x in arg.split()) for arg in sys.argv[1:]]
for name, m in zip(names, medians):
    print(f"{name:26} median {m:.3f} s")
print(f"byte compare costs {medians[0] - medians[1]:.3f} s: compared / uncompared {medians[0] / medians[1]:.2f}, "
      f"compared / rm {medians[0] / medians[2]:.2f}, compared / jdupes {medians[0] / medians[3]:.2f}")
PY
