#!/usr/bin/env bash
# The windows at 100, 150 and 200 %, with two faces of the widths users'
# systems give them: DejaVu Sans (wide) and Liberation Sans (Arial's widths,
# as those of Windows' own dialog faces). For each: the scale tests on the
# system's own platform (every caption fits its label in the font it really
# uses; the pictures are drawn in the screen's pixels), then the program as a
# user meets it, with screenshots of both windows (SHOT_DIR/scales-*.png).
#   scales.sh PROGRAM SCALE_TESTS SOURCE_DIR SHOT_DIR
# Linux: in the X server of $DISPLAY (1920 x 1200, room for the info window
# at 200 % where it is placed), with QT_SCALE_FACTOR and a fontconfig
# file that puts the face first. Windows: under Wine in a session of its own
# (tools/wine-session, in SHOT_DIR/wine-scales), since the scale and the face
# are settings of the whole prefix: LogPixels and the font replacements.
set -euo pipefail
program=$1 scale_tests=$2 source=$3 shots=$4
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
work=$(mktemp -d)
windows=false
[[ $program == *.exe ]] && windows=true
session=$shots/wine-scales
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  $windows && "$source/tools/wine-session" stop "$session"
  rm -rf "$work"
}
trap finish EXIT
main_title='^Vexdal Pro/E config Kavelin$'
source "$source/tests/e2e/windows.sh"
fail() {
  echo "FAIL (scales, $face at $percent %): $*" >&2
  [ -s "$work/out.txt" ] && { echo "--- program:"; tail -n 20 "$work/out.txt"; } >&2
  exit 1
}

if $windows; then
  # Room for the info window at 200 %, where it is placed.
  face=- percent=-
  KAVELIN_WINE_SCREEN=1920x1200x24 "$source/tools/wine-session" start "$session" || fail "no Wine session"
  eval "$("$source/tools/wine-session" env "$session")"
  # Every process started from now on takes both settings.
  # A setting that did not take would make the figures of another scale.
  setting() { wine reg add "$@" /f </dev/null >/dev/null 2>&1 || fail "wine reg add $* failed"; }
  use() {
    local name
    for name in Tahoma "MS Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
      setting 'HKCU\Software\Wine\Fonts\Replacements' /v "$name" /d "$1"
    done
    setting 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * $2 / 100))
  }
  scale_tests() { wine "$scale_tests" -platform windows "$@"; }
  program() { wine "$demo/kavelin.exe" "$@"; }
else
  [ -n "${DISPLAY:-}" ] || { echo "no X server" >&2; exit 1; }
  use() {
    # The face first for every family asked for, the default's as well.
    cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <edit name="family" mode="prepend" binding="strong"><string>$1</string></edit>
  </match>
</fontconfig>
EOF
    export FONTCONFIG_FILE=$work/fonts.conf QT_SCALE_FACTOR=$(scale_of "$2")
  }
  scale_tests() { "$scale_tests" -platform xcb "$@"; }
  program() { "$demo/kavelin" "$@"; }
fi
scale_of() { case $1 in 100) echo 1 ;; 150) echo 1.5 ;; 200) echo 2 ;; esac; }
# A length of the window's design in the screen's pixels.
px() { echo $(( ($1 * percent + 50) / 100 )); }
# Clicks at a point of the window's design, wherever the scale puts it.
on_main() { click "$1" "$(px "$2")" "$(px "$3")" "$(px 419)" "$(px 182)"; }
on_info() { click "$1" "$(px "$2")" "$(px "$3")" "$(px 419)" "$(px 285)"; }
log_has() { tr -d '\r' <"$work/out.txt" | grep -qx "$1"; }

for face in "DejaVu Sans" "Liberation Sans"; do
  fc-list | grep -q "$face" || { percent=-; fail "the face is not installed (fonts-dejavu-core, fonts-liberation2)"; }
  slug=$(echo "$face" | cut -d' ' -f1 | tr '[:upper:]' '[:lower:]')
  for percent in 100 150 200; do
    use "$face" "$percent"
    KAVELIN_EXPECTED_SCALE=$(scale_of "$percent") KAVELIN_EXPECTED_FACE=$face scale_tests \
      </dev/null >"$work/tests.txt" 2>&1 || { cat "$work/tests.txt" >&2; fail "scale tests failed"; }
    grep -q '^\[  PASSED  \]' "$work/tests.txt" || { cat "$work/tests.txt" >&2; fail "no scale test ran"; }

    # STOP keeps the window open once the progress bar is well on its way
    # (three quarters, the caption long shown whole). A loaded machine may
    # let the window close by itself first: then the start is made again.
    for attempt in 1 2 3; do
      "$source/tools/make-demo" "$program" "$work/demo" >/dev/null
      demo=$work/demo
      program </dev/null >"$work/out.txt" 2>&1 &
      pid=$!
      w=$(window_of "$main_title") || fail "no main window"
      # The window is as large as the scale makes it.
      read -r left top < <(client_origin "$w" "$(px 419)" "$(px 182)")
      [ "$left" -ge 0 ] && [ "$left" -le 8 ] || fail "the main window is not $(px 419) px wide"
      for _ in $(seq 1 100); do
        [ "$(colour_at "$w" "$(px 222)" "$(px 148)" "$(px 419)" "$(px 182)")" = "0,0,192" ] && break
        sleep 0.05
      done
      on_main "$w" 150 168  # STOP
      sleep 0.5
      kill -0 "$pid" 2>/dev/null && break
      wait "$pid" || true
      pid=
      [ "$attempt" -lt 3 ] || fail "the window closed before STOP, three times"
    done
    log_has 'ok.' || fail "no ok. in the log"
    shot "$w" "scales-$slug-$percent-main"
    on_main "$w" 30 168  # INFO
    i=$(window_of '^Info$') || fail "no info window"
    sleep 0.3
    shot "$i" "scales-$slug-$percent-info"
    on_info "$i" 392 260  # Image3 closes it
    on_main "$w" 356 168  # EXIT
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "still running after INFO's close and EXIT"
    status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "exit code $status"
  done
done
echo "Bildschirmfotos: $shots/scales-*.png"
