#!/usr/bin/env bash
# Resources of the running app under the offscreen platform: time from launch
# to the first rendered frame, resident memory after start-up, and processor
# time used while idle (the battery and performance timers keep running).
# Targets: first frame within 1 s, under 150 MiB resident, under 1 % of one
# core while idle.
#
# Usage: bench/app-idle.sh [BUILD_DIR] [IDLE_SECONDS]
# Settings, data and caches go to a scratch folder inside BUILD_DIR, so the
# user's own settings are neither read nor written.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
idle_seconds=${2:-60}
app="$build/nuvrel"
[ -x "$app" ] || { echo "no app at $app: build the nuvrel target first" >&2; exit 1; }

scratch="$build/bench-app-idle"
rm -rf "$scratch"
mkdir -p "$scratch"/{config,data,cache,runtime}
chmod 700 "$scratch/runtime"

pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT

seconds_of_day() { # HH:MM:SS.fraction → seconds
  awk -F: '{ printf "%.3f", $1 * 3600 + $2 * 60 + $3 }' <<<"$1"
}

export TZ=UTC QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
# The scene graph reports every rendered frame; the time stamp is wall clock.
export QT_LOGGING_RULES='qt.scenegraph.time.renderloop.debug=true'
export QT_MESSAGE_PATTERN='%{time HH:mm:ss.zzz} %{category} %{message}'

launched=$(date -u +%H:%M:%S.%N)
"$app" 2>"$scratch/log" &
pid=$!

for _ in $(seq 100); do
  grep -q 'Frame rendered' "$scratch/log" && break
  kill -0 "$pid" 2>/dev/null || { echo "the app exited:" >&2; cat "$scratch/log" >&2; exit 1; }
  sleep 0.1
done
frame_line=$(grep -m1 'Frame rendered' "$scratch/log") || { echo "no frame within 10 s" >&2; exit 1; }
first_frame=$(awk -v a="$(seconds_of_day "$launched")" -v b="$(seconds_of_day "${frame_line%% *}")" \
  'BEGIN { printf "%.3f", b - a }')

sleep 2 # let start-up settle
rss_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; } # utime + stime
frames() { grep -c 'Frame rendered' "$scratch/log" || true; }
ticks_before=$(ticks)
frames_before=$(frames)
sleep "$idle_seconds"
ticks_after=$(ticks)
frames_after=$(frames)
hz=$(getconf CLK_TCK)

awk -v ff="$first_frame" -v rss="$rss_kib" -v t="$((ticks_after - ticks_before))" -v hz="$hz" \
  -v s="$idle_seconds" -v f="$((frames_after - frames_before))" 'BEGIN {
  cpu = t / hz / s * 100
  printf "first frame      %6.3f s    (target < 1 s)      ratio %.2f\n", ff, ff / 1
  printf "resident memory  %6.1f MiB  (target < 150 MiB)  ratio %.2f\n", rss / 1024, rss / 1024 / 150
  printf "idle processor   %6.2f %%    (target < 1 %%)       ratio %.2f   over %d s, %d frames rendered\n", cpu, cpu / 1, s, f
}'
