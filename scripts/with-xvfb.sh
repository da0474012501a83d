#!/usr/bin/env bash
# Runs one command under a private Xvfb server (Xvfb picks a free display itself) and stops the
# server afterwards. VENRA_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -u
dfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 ${VENRA_XVFB_SCREEN:-1280x1024x24} -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$dfile"' EXIT
for _ in $(seq 1 200); do
  [ -s "$dfile" ] && break
  sleep 0.05
done
display=$(tr -d '[:space:]' <"$dfile")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
