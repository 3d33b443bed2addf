#!/usr/bin/env bash
# A site's ways to start the program, as an administrator uses them: %NAME%
# in kavelin.ini, one settings file named with --ini=, a dry run that touches
# nothing, and a start without a window.
#   site_deployment.sh PROGRAM SOURCE_DIR
# A PROGRAM ending in .exe runs under Wine (in the Wine session's X server).
set -euo pipefail
program=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source/tools/make-demo" "$program" "$work/demo"
demo=$work/demo
fail() { echo "FAIL (site deployment): $*" >&2; exit 1; }
text() { tr -d '\r' <"$1"; }
windows=false
[[ $program == *.exe ]] && windows=true
if $windows; then
  run() { wine "$demo/kavelin.exe" "$@" </dev/null; }
  native() { local path="Z:$1"; printf '%s' "${path//\//\\}"; }
  user_variable=USERNAME sep='\'
  user=$(wine cmd /c 'echo %USERNAME%' </dev/null 2>/dev/null | tr -d '\r\n')
else
  # No display and no Qt platform: nothing here may need a window.
  run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$demo/kavelin" "$@" </dev/null; }
  native() { printf '%s' "$1"; }
  user_variable=KAVELIN_E2E_USER sep=/
  export KAVELIN_E2E_USER=mmeier
  user=mmeier
fi
[ -n "$user" ] || fail "no user name"
# Every name under the demo with its size, time and bytes.
snapshot() { (cd "$demo" && find . -printf '%p %y %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

# --- %NAME% in lines 3 and 6: the personal config.pro of whoever logs in.
mkdir -p "$demo/server/home/$user" "$demo/local/home/$user"
printf 'persönlich\n' >"$demo/server/home/$user/config.pro"
touch -d '2026-12-01 10:00:00 UTC' "$demo/server/home/$user/config.pro"
{
  sed -n '1,2p' "$demo/kavelin.ini"
  printf '%s\r\n' "$(native "$demo/server/home/")%$user_variable%${sep}config.pro"
  sed -n '4,5p' "$demo/kavelin.ini"
  printf '%s\r\n' "$(native "$demo/local/home/")%$user_variable%${sep}config.pro"
  sed -n '7,8p' "$demo/kavelin.ini"
} >"$work/kavelin.ini"
if $windows; then
  # As Notepad writes it in a German Windows: CP1252, with an umlaut in a
  # folder of the server's line.
  mkdir -p "$demo/server/Übergabe"
  cp "$demo/server/config.pro" "$demo/server/Übergabe/config.pro"
  touch -d '2026-12-01 10:00:00 UTC' "$demo/server/Übergabe/config.pro"
  sed -i "2s|server\\\\config.pro|server\\\\Übergabe\\\\config.pro|" "$work/kavelin.ini"
  iconv -f UTF-8 -t CP1252 "$work/kavelin.ini" >"$demo/kavelin.ini"
else
  cp "$work/kavelin.ini" "$demo/kavelin.ini"
fi

# --- The dry run: every decision told, nothing touched, the status a start would have.
before=$(snapshot)
status=0; run --dry-run >"$work/out" 2>"$work/err" || status=$?
[ "$(snapshot)" = "$before" ] || fail "the dry run changed the tree"
text "$work/out" | grep -qx 'Probelauf: es wird nichts verändert.' || fail "no dry run: $(cat "$work/out") $(cat "$work/err")"
text "$work/out" | grep -qF "Zeile 6: $(native "$demo/local/home/$user/config.pro")  (in der Datei: " ||
  fail "line 6 not shown expanded and as written: $(text "$work/out")"
text "$work/out" | grep -qF "  $(native "$demo/local/home/$user/config.pro"): ein Start legt sie aus" ||
  fail "the personal config.pro is not named"
predicted=$(text "$work/out" | sed -n 's/^Ein Start endete voraussichtlich mit Rückgabewert \([0-9]\)\.$/\1/p')
[ "$status" -eq "${predicted:-x}" ] || fail "the dry run ended with $status but predicts ${predicted:-nothing}"

if $windows; then
  # From a console, as an administrator tries a new kavelin.ini at cmd.exe.
  (cd "$demo" && wine cmd /c "kavelin.exe --dry-run" </dev/null >"$work/console" 2>/dev/null) || true
  text "$work/console" | grep -qx 'Probelauf: es wird nichts verändert.' || fail "nothing in the console: $(text "$work/console")"
  [ "$(snapshot)" = "$before" ] || fail "the dry run from the console changed the tree"
fi

# --- The start itself, without a window: the lines on standard output.
status=0; run --no-window >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq "$predicted" ] || fail "the start ended with $status, the dry run said $predicted: $(text "$work/out")"
[ "$(cat "$demo/local/home/$user/config.pro")" = "persönlich" ] || fail "the personal config.pro was not made"
[ ! -e "$demo/local/home/%$user_variable%" ] || fail "a folder named after the variable was made"
text "$work/out" | grep -qx 'ok.' || fail "the run did not end: $(text "$work/out")"

# --- A question nobody can answer is answered Nein: nothing is deleted.
for i in $(seq 1 120); do : >"$demo/plot/p$i.plt"; done
plot_files=$(ls "$demo/plot" | wc -l)
status=0; run --no-window >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "a start without a window ended with $status"
text "$work/out" | grep -q '^Es gibt mehr als 100 temporäre Plotdateien' || fail "the question is not on standard output"
text "$work/out" | grep -qx 'Antwort: Nein' || fail "the question was not answered Nein"
[ "$(ls "$demo/plot" | wc -l)" -eq "$plot_files" ] || fail "plot files were deleted without a person answering"
if ! $windows; then
  # No display at all, and no --no-window: the same, said first.
  status=0; run >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || fail "a start without a display ended with $status: $(cat "$work/err")"
  text "$work/out" | grep -q '^Kein Fenster möglich (keine Anzeige)' || fail "the missing display is not said"
  text "$work/out" | grep -qx 'ok.' || fail "without a display the run did not end"
  # A display that does not answer counts as none.
  status=0; env -u QT_QPA_PLATFORM DISPLAY=:97 "$demo/kavelin" </dev/null >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || fail "with a dead display the start ended with $status: $(cat "$work/err")"
  [ "$(ls "$demo/plot" | wc -l)" -eq "$plot_files" ] || fail "plot files were deleted without a display"
  # A display that refuses us (another user's session, a cron job without
  # its key) and a name that is no display at all count as none as well.
  xauth -q -f "$work/auth" add :0 . "$(mcookie)"
  Xvfb -displayfd 3 -auth "$work/auth" -nolisten tcp -screen 0 640x480x24 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  refused=":$(tr -d '\n' <"$work/display")"
  for display in "$refused" ":99999999999" "not a display"; do
    status=0
    env -u QT_QPA_PLATFORM DISPLAY="$display" XAUTHORITY=/nonexistent "$demo/kavelin" </dev/null >"$work/out" 2>"$work/err" ||
      status=$?
    [ "$status" -eq 0 ] || fail "with DISPLAY=$display the start ended with $status: $(cat "$work/err")"
    text "$work/out" | grep -q '^Kein Fenster möglich (keine Anzeige)' || fail "DISPLAY=$display is not said to be none"
    text "$work/out" | grep -qx 'ok.' || fail "with DISPLAY=$display the run did not end"
  done
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
fi

# --- One settings file for the site, on another drive under Wine (Z: against C:).
mkdir -p "$work/site"
mv "$demo/kavelin.ini" "$work/site/site.ini"
status=0; run "--ini=$(native "$work/site/site.ini")" --no-window >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "the start with --ini= ended with $status: $(text "$work/out")"
[ ! -e "$demo/kavelin.ini" ] || fail "--ini= made a kavelin.ini beside the program"
before=$(snapshot)
status=0; run "--ini=$(native "$work/site/fehlt.ini")" --no-window >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a missing --ini= file ended with $status"
text "$work/out" | grep -q 'ist nicht vorhanden; eine mit --ini= genannte Datei wird nicht angelegt.' ||
  fail "the missing file is not reported: $(text "$work/out")"
[ ! -e "$work/site/fehlt.ini" ] && [ ! -e "$demo/kavelin.ini" ] || fail "a missing --ini= file was created"
[ "$(snapshot)" = "$before" ] || fail "a missing --ini= file let the start touch files"
# Seven lines, without a window: the stop is told once, and points to the
# help of the command line, not to an INFO button that is not there.
head -n 7 "$work/site/site.ini" >"$work/site/seven.ini"
status=0; run "--ini=$(native "$work/site/seven.ini")" --no-window >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "seven lines ended with $status"
[ "$(text "$work/out" | grep -c 'ist unvollständig: Zeile 8 fehlt.')" -eq 1 ] ||
  fail "the stop is not told once: $(text "$work/out")"
text "$work/out" | grep -qF '(siehe kavelin --help)' || fail "the stop does not point to the help"
! text "$work/out" | grep -q 'siehe INFO' || fail "without a window the stop points to INFO"
echo "ok (site deployment)"
