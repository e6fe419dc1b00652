#!/usr/bin/env bash
# Runs the desktop tests on a private X display (Xvfb) with the openbox window manager: xvfb-run picks a free
# display, openbox starts on it, the tests run once it manages windows, and both end with the tests. Without
# Xvfb, openbox or xdotool the tests are skipped with the reason.
#   run_desktop_tests.sh PROGRAM [gtest arguments]
set -euo pipefail
program=$1
shift
for tool in xvfb-run openbox xdotool; do
  if ! command -v "$tool" > /dev/null; then
    echo "Desktop tests skipped: $tool is not installed"
    exit 0
  fi
done
inner=$(cat <<'SCRIPT'
openbox --sm-disable > /dev/null 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
  sleep 0.1
done
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
kill $wm 2> /dev/null || true
exit $status
SCRIPT
)
exec timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$inner" bash "$program" "$@"
