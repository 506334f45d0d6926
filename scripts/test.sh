#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the core tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then every test on the
# normal build. Fails when either run fails; ends with CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh" "$root/build"
bash "$root/scripts/setup.sh" "$root/build-sanitize" \
  -DCMAKE_BUILD_TYPE=Debug -DNUVREL_SANITIZE=ON -DNUVREL_BUILD_UI=OFF

export QT_QPA_PLATFORM=offscreen
status=0
echo "== Source format (clang-format --dry-run)" >&2
cmake --build "$root/build" --target format-check || status=1
echo "== QML lint (qmllint)" >&2
cmake --build "$root/build" --target nuvrel_ui_qmllint || status=1
echo "== Core tests under AddressSanitizer and UndefinedBehaviorSanitizer" >&2
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" || status=1
echo "== All tests" >&2
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" || status=1
exit "$status"
