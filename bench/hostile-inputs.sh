#!/bin/bash
# Peak memory and time of nuvrel-cli on hostile inputs, each in a fixture
# home: every command must end promptly and stay within its bound.
#   bash bench/hostile-inputs.sh BUILD_DIR [HEIC_FILE]
set -u
build=${1:-build}
heic=${2:-}
cli=$(realpath "$build/nuvrel-cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() { # label, command...
    local label=$1
    shift
    local report="$work/time.txt"
    timeout 120 /usr/bin/time -v "$@" >/dev/null 2>"$report"
    local rss elapsed
    rss=$(awk -F': ' '/Maximum resident/ {print $2}' "$report")
    elapsed=$(awk -F': ' '/Elapsed/ {print $2}' "$report")
    printf '%-42s max RSS %8s kB  elapsed %s\n' "$label" "$rss" "$elapsed"
}

fresh_home() {
    rm -rf "$work/home" "$work/root"
    mkdir -p "$work/home/.config/Nuvrel" "$work/root"
}

fresh_home
mkfifo "$work/home/.config/Nuvrel/Nuvrel.conf"
measure "settings file is a FIFO (disk)" "$cli" disk --home "$work/home"

fresh_home
ln -s /dev/zero "$work/home/.config/Nuvrel/Nuvrel.conf"
measure "settings file links to /dev/zero (disk)" "$cli" disk --home "$work/home"

fresh_home
python3 - "$work/home/.config/Nuvrel/Nuvrel.conf" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("[General]\nprotection_ignoredPaths=" + ", ".join("/home/u/file-%07d" % i for i in range(5_000_000)) + "\n")
PY
measure "100 MB ignore list (review)" "$cli" review --home "$work/home" --system-root "$work/root"

# A binary property list whose root array refers count times to one string.
plist() { # path, count, string bytes
    python3 - "$@" <<'PY'
import struct, sys
path, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
out = bytearray(b"bplist00")
array = len(out)
out += bytes([0xAF, 0x12]) + struct.pack(">I", count) + bytes([1]) * count
string = len(out)
out += bytes([0x5F, 0x12]) + struct.pack(">I", size) + b"x" * size
table = len(out)
out += struct.pack(">II", array, string)
out += bytes(6) + bytes([4, 1]) + struct.pack(">QQQ", 2, 0, table)
open(path, "wb").write(out)
PY
}
fresh_home
mkdir -p "$work/home/Library/LaunchAgents"
plist "$work/home/Library/LaunchAgents/refs.plist" 100000 3
measure "100,000 references, 100 KB plist (review)" "$cli" review --home "$work/home" --system-root "$work/root"

fresh_home
mkdir -p "$work/home/Library/LaunchAgents"
plist "$work/home/Library/LaunchAgents/fanout.plist" 40000 46000
measure "86 KB multi-reference plist (review)" "$cli" review --home "$work/home" --system-root "$work/root"

fresh_home
mkdir -p "$work/root/usr/bin" "$work/root/bin"
printf '#!/bin/sh\nexec yes org.example.App\n' > "$work/root/usr/bin/flatpak"
chmod +x "$work/root/usr/bin/flatpak"
cp "$work/root/usr/bin/flatpak" "$work/root/bin/flatpak"
measure "flatpak writing without end (apps)" "$cli" apps --home "$work/home" --system-root "$work/root"

python3 - "$work" <<'PY'
import io, struct, subprocess, sys
work = sys.argv[1]
def patch(path, marker, width, height):
    data = bytearray(open(path, "rb").read())
    at = data.index(marker)
    data[at + 5:at + 9] = struct.pack(">HH", height, width)
    open(path, "wb").write(data)
subprocess.run(["convert", "-size", "64x64", "gradient:red-blue", "-interlace", "JPEG", work + "/progressive.jpg"], check=True)
patch(work + "/progressive.jpg", b"\xff\xc2", 11000, 11000)
subprocess.run(["convert", "-size", "640x480", "gradient:red-blue", work + "/plain.jpg"], check=True)
data = open(work + "/plain.jpg", "rb").read()
segment = b"\xff\xe1\xff\xff" + b"m" * (0xffff - 2)
count = 249 * 1024 * 1024 // len(segment)
open(work + "/exif-249MB.jpg", "wb").write(data[:2] + segment * count + data[2:])
open(work + "/exif-60MB.jpg", "wb").write(data[:2] + segment * (60 * 1024 * 1024 // len(segment)) + data[2:])
PY
for image in progressive.jpg exif-249MB.jpg exif-60MB.jpg; do
    measure "thumbnail of $image" "$cli" thumbnail "$work/$image" --size 280 --out "$work/out.png"
done
if [ -n "$heic" ]; then
    measure "thumbnail of $(basename "$heic")" "$cli" thumbnail "$heic" --size 280 --out "$work/out.png"
fi
