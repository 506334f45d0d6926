#!/bin/bash
# The cost of checking before acting: "nuvrel-cli apply --yes" of the junk
# plan of a generated corpus against "rm -rf" of the same folders, each on a
# fresh copy of the corpus, in alternating rounds. Prints the median times
# and the ratio Nuvrel ÷ rm (near 1.0: the confinement and identity checks
# cost nothing measurable).
#
#   bench/apply-bench.sh [BUILD_DIR] [CORPUS_DIR]
#
# The corpus (../shared/bench/make-corpus --scale medium --no-images) is
# built on first use. RUNS sets the number of rounds (default 5).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$repo/build}")
corpus=$(realpath -m "${2:-$build/bench-corpus-junk}")
runs=${RUNS:-5}

if [ ! -e "$corpus" ]; then
  "$repo/../shared/bench/make-corpus" --scale medium --no-images "$corpus"
fi
cmake --build "$build" --target nuvrel-cli >/dev/null
cli="$build/nuvrel-cli"

work=$(mktemp -d "$build/apply-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root"

# Junk lives outside the personal folders: only the rest is copied.
fresh_copy() {
  rm -rf "$work/home"
  mkdir "$work/home"
  shopt -s dotglob
  for entry in "$corpus"/*; do
    case "$(basename "$entry")" in
      Desktop | Documents | Downloads | Movies | Music | Pictures) ;;
      *) cp -a "$entry" "$work/home/" ;;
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
