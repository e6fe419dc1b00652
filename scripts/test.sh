#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. In CI (CI set) or with EST03_SANITIZE=1 the build
# uses AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ -n "${CI:-}" ] || [ "${EST03_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEST03_SANITIZE=ON > /dev/null
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  dir=build
  cmake -S . -B "$dir" -G Ninja > /dev/null
fi
cmake --build "$dir" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/est03-runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
# In CI the suite runs a second time on another day, a leap day late in the evening, so that a test bound to the
# day it was written fails here and not weeks later. The monotonic clock stays real for timeouts and waits.
if [ -n "${CI:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
  FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@2028-02-29 23:40:00" \
    ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
fi
