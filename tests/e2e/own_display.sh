#!/usr/bin/env bash
# Runs a command in an X server of its own: Xvfb picks a free display itself
# (-displayfd), so that tests beside each other never reach for the same one,
# and the server goes with the command, also when the command is killed.
#   own_display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
set -euo pipefail
screen=$1
shift
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" </dev/null >/dev/null 2>"$dir/xvfb.log" &
xvfb=$!
# Should this script be killed (a test's time-out), the server goes too.
(while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$xvfb" 2>/dev/null) </dev/null >/dev/null 2>&1 &
watcher=$!
trap 'kill "$xvfb" "$watcher" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 1 100); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2; exit 1; }
  sleep 0.05
done
[ -s "$dir/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$dir/display")"
status=0
"$@" || status=$?
exit "$status"
