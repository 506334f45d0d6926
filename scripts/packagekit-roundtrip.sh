#!/bin/bash
# The real PackageKit round trip, by hand: needs root, packagekit and polkitd.
# Starts a system bus of its own with polkitd and packagekitd in a private
# mount namespace (the machine's own /run/dbus is not touched), then runs
# tst_packagekit_roundtrip there, which installs a throwaway package built
# with dpkg-deb and removes it again through PackageKit.
#   bash scripts/packagekit-roundtrip.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
test -x "$build/tests/tst_packagekit_roundtrip" || { echo "build tst_packagekit_roundtrip first" >&2; exit 2; }
exec unshare -m --propagation private bash -s "$build" <<'INNER'
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; umount /run/dbus 2>/dev/null || true; rm -rf "$work"' EXIT
cat > "$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/> <allow own="*"/>
    <allow send_type="method_call"/> <allow send_type="signal"/>
    <allow send_type="method_return"/> <allow send_type="error"/>
    <allow receive_type="method_call"/> <allow receive_type="signal"/>
    <allow receive_type="method_return"/> <allow receive_type="error"/>
  </policy>
</busconfig>
CONF
mkdir -p /run/dbus
mount -t tmpfs tmpfs /run/dbus
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile &
for _ in $(seq 50); do test -S /run/dbus/system_bus_socket && break; sleep 0.1; done
/usr/lib/polkit-1/polkitd --no-debug &
sleep 1
/usr/libexec/packagekitd &
sleep 2
NUVREL_PACKAGEKIT_ROUNDTRIP=1 "$build/tests/tst_packagekit_roundtrip"
INNER
