#!/usr/bin/env bash
# The Linux program and its window library: a windowless start maps no
# library of the toolkit; a start with a window loads it, every symbol of it
# bound; a library that is missing, broken or of another version is told,
# and the start goes on without a window, its run whole.
#   window_library.sh PROGRAM SOURCE_DIR OTHER_VERSION_LIBRARY
set -euo pipefail
program=$1
source=$2
other=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (window library): $*" >&2; exit 1; }
demo=$work/demo
"$source/tools/make-demo" "$program" "$demo" >/dev/null
fresh() { touch -d '2026-11-15 09:30:12 UTC' "$demo/local/text/config.pro"; }

# The libraries a start maps, as the dynamic linker tells them.
mapped() { { LD_DEBUG=files "$@" 2>&1 >/dev/null || true; } | sed -n 's/.*file=\([^ ]*\) \[0\];  *generating link map.*/\1/p'; }
for arguments in "--version" "--help" "--no-window" "--dry-run" "--bogus"; do
  fresh
  # shellcheck disable=SC2086
  libraries=$(QT_QPA_PLATFORM=offscreen mapped "$demo/kavelin" $arguments)
  [ -n "$libraries" ] || fail "LD_DEBUG told nothing for $arguments"
  ! grep -E 'libQt6|kavelin-window|libxcb' <<<"$libraries" ||
    fail "kavelin $arguments maps a library of the window: $(tr '\n' ' ' <<<"$libraries")"
done
# Asked for a window where no display answers: libxcb for the check, no toolkit.
fresh
libraries=$(unset QT_QPA_PLATFORM; DISPLAY=keine-anzeige mapped "$demo/kavelin")
! grep -E 'libQt6|kavelin-window' <<<"$libraries" || fail "a start without a display loads the toolkit"

# A window: the library loaded, every symbol bound at once (a symbol the
# program does not show it would fail here, not in the middle of a start).
fresh
status=0
QT_QPA_PLATFORM=offscreen LD_BIND_NOW=1 "$demo/kavelin" --trouble-close=0 >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "a windowed start ended with $status: $(cat "$work/out")"
! grep -q '^Kein Fenster' "$work/out" || fail "the window was not loaded: $(cat "$work/out")"
cmp -s "$demo/server/config.pro" "$demo/local/text/config.pro" || fail "the windowed start did not update config.pro"
libraries=$(QT_QPA_PLATFORM=offscreen mapped "$demo/kavelin" --trouble-close=0)
grep -q 'kavelin-window.so' <<<"$libraries" && grep -q 'libQt6Widgets' <<<"$libraries" ||
  fail "a windowed start did not load the window"

# Without it, broken, or of another build's version: said, and the run
# goes on without a window, as where no display answers.
cp "$demo/kavelin-window.so" "$work/window.so"
while IFS='|' read -r case prepare said; do
  rm -f "$demo/kavelin-window.so"
  eval "$prepare"
  fresh
  status=0
  QT_QPA_PLATFORM=offscreen timeout 30 "$demo/kavelin" >"$work/out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$case: the start ended with $status: $(cat "$work/out")"
  head -n 1 "$work/out" | grep -q "^Kein Fenster möglich ($said.*): der Lauf geht ohne Fenster, Rückfragen werden mit Nein beantwortet\.$" ||
    fail "$case: not said: $(head -n 1 "$work/out")"
  [ "$(tail -n 1 "$work/out")" = "ok." ] || fail "$case: the run did not end: $(cat "$work/out")"
  cmp -s "$demo/server/config.pro" "$demo/local/text/config.pro" || fail "$case: config.pro was not updated"
done <<EOF_CASES
missing||die Fensterbibliothek kavelin-window.so fehlt
no library|printf 'not a library\n' >"\$demo/kavelin-window.so"|die Fensterbibliothek ist nicht zu laden: .*kavelin-window.so
another version|cp "\$other" "\$demo/kavelin-window.so"|die Fensterbibliothek .*/kavelin-window.so gehört zu einer anderen Version (0.0.0)
EOF_CASES
echo "ok (window library)"
