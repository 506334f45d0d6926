#!/bin/bash
# What recording every item in the Recently Removed journal costs:
# "nuvrel-cli apply --yes" of a plan that deletes N one-byte files against
# "rm" of the same files, each round on a fresh set, alternating. Prints the
# median times, the ratio Nuvrel ÷ rm and Nuvrel's time per item. With
# OLD_CLI set to the nuvrel-cli of another build (one that wrote the journal
# once at the end), that build is timed in the same rounds: before and after.
#
#   bench/journal-bench.sh [BUILD_DIR]
#
# ITEMS sets the number of files (default 5000), RUNS the rounds (default 5).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$repo/build}")
items=${ITEMS:-5000}
runs=${RUNS:-5}
cmake --build "$build" --target nuvrel-cli >/dev/null
cli="$build/nuvrel-cli"

work=$(mktemp -d "$build/journal-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Makes the files afresh and writes the plan that deletes them, with the
# identities they have now.
fresh_set() {
  rm -rf "$work/home" "$work/root"
  mkdir -p "$work/home/Downloads/many" "$work/root"
  python3 - "$work" "$items" <<'PY'
import json, os, sys
work, count = sys.argv[1], int(sys.argv[2])
root = f"{work}/home/Downloads"
entries = []
for i in range(count):
    path = f"{root}/many/f{i}"
    with open(path, "w") as f:
        f.write("x")
    st = os.lstat(path)
    entries.append({"action": "delete", "path": path, "scanRoot": root, "name": f"f{i}", "size": 1,
                    "identity": {"device": str(st.st_dev), "inode": str(st.st_ino), "type": "file",
                                 "owner": str(st.st_uid), "size": "1", "modifiedNs": str(st.st_mtime_ns)}})
json.dump({"format": "nuvrel-plan", "version": 2, "entries": entries}, open(f"{work}/plan.json", "w"))
with open(f"{work}/targets", "w") as f:
    f.write("".join(e["path"] + "\0" for e in entries))
PY
  sync
}

now() { python3 -c 'import time; print(f"{time.time():.6f}")'; }
elapsed() { python3 -c "print(f'{$2 - $1:.3f}')"; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

run_cli() {
  fresh_set
  local start end
  start=$(now)
  "$1" apply "$work/plan.json" --yes --home "$work/home" --system-root "$work/root" >/dev/null
  end=$(now)
  [ -z "$(ls -A "$work/home/Downloads/many")" ] || { echo "$1 left files behind" >&2; exit 1; }
  elapsed "$start" "$end"
}

new_times=() old_times=() rm_times=()
for ((round = 1; round <= runs; round++)); do
  new_times+=("$(run_cli "$cli")")
  if [ -n "${OLD_CLI:-}" ]; then old_times+=("$(run_cli "$OLD_CLI")"); fi
  fresh_set
  start=$(now)
  xargs -0 rm -f < "$work/targets"
  end=$(now)
  rm_times+=("$(elapsed "$start" "$end")")
done

new=$(median "${new_times[@]}")
rm_median=$(median "${rm_times[@]}")
echo "$items one-byte files, median of $runs rounds"
echo "nuvrel-cli apply --yes: ${new} s ($(python3 -c "print(f'{$new / $items * 1e6:.0f}')") µs per item)"
if [ -n "${OLD_CLI:-}" ]; then
  old=$(median "${old_times[@]}")
  echo "OLD_CLI apply --yes:    ${old} s ($(python3 -c "print(f'{$old / $items * 1e6:.0f}')") µs per item)"
  echo "journal cost per item:  $(python3 -c "print(f'{($new - $old) / $items * 1e6:.0f}')") µs"
fi
echo "rm:                     ${rm_median} s"
echo "ratio nuvrel ÷ rm:      $(python3 -c "print(f'{$new / $rm_median:.1f}')")"
