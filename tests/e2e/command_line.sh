#!/usr/bin/env bash
# The command line as a login script uses it: help, version, a log file, a
# refused option, and the exit status of a start with a missing server file.
#   command_line.sh PROGRAM SOURCE_DIR
# A PROGRAM ending in .exe runs under Wine (in the Wine session's X server);
# otherwise on Qt's offscreen platform.
set -euo pipefail
program=$1 source=$2
source "$source/tests/e2e/run_end.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source/tools/make-demo" "$program" "$work/demo"
demo=$work/demo
fail() { echo "FAIL (command line): $*" >&2; exit 1; }

# A start with trouble closes its window at once (as a login script that
# waits for it would have it).
windows=false
[[ $program == *.exe ]] && windows=true
if [[ $program == *.exe ]]; then
  run() { wine "$demo/kavelin.exe" "$@" --trouble-close=0 </dev/null; }
  log_arg() { local path="Z:$1"; printf -- '--log=%s' "${path//\//\\}"; }
else
  run() { QT_QPA_PLATFORM=offscreen "$demo/kavelin" "$@" --trouble-close=0 </dev/null; }
  log_arg() { printf -- '--log=%s' "$1"; }
fi
text() { tr -d '\r' <"$1"; }
# What a start would touch: the settings and the local files.
state() { (cd "$demo" && find . -type f ! -name 'kavelin*' -newer kavelin.ini -o -type f -name '*.bak' | sort; ls -l --time-style=+%s local/text); }

before=$(state)
status=0; run --help >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "--help ended with $status"
text "$work/out" | grep -q '^Aufruf: kavelin' || fail "--help shows no usage: $(cat "$work/out")"
text "$work/out" | grep -q 'Rückgabewert' || fail "--help says nothing of the exit status"
[ "$(state)" = "$before" ] || fail "--help touched files"

status=0; run --version >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "--version ended with $status"
[ "$(text "$work/out")" = "kavelin 1.2.0" ] || fail "--version says '$(text "$work/out")'"

status=0; run --unsinn >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 3 ] || fail "an unknown option ended with $status"
text "$work/err" | grep -q 'Unbekannte Angabe auf der Befehlszeile: --unsinn' || fail "no message: $(cat "$work/err")"
[ "$(state)" = "$before" ] || fail "an unknown option touched files"

# Two starts into one log file: each begins with its own line.
status=0; run "$(log_arg "$work/kavelin.log")" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "a typical start ended with $status: $(cat "$work/err")"
rm "$demo/server/config.pro"
status=0; run "$(log_arg "$work/kavelin.log")" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a start without the server's config.pro ended with $status"
# Each line of the file carries its start's tag, the machine and a number;
# under Windows it ends in CR LF, as Notepad reads it.
tag='\[[^] ]* [0-9a-f]\{4\}\] '
[ "$(text "$work/kavelin.log" | grep -c "^${tag}--- kavelin 1.2.0, .*, Benutzer .* auf .* ---$")" -eq 2 ] ||
  fail "log file without its start lines: $(cat "$work/kavelin.log")"
! text "$work/kavelin.log" | grep -qv "^$tag" || fail "a line of the log file without its tag"
[ "$(text "$work/kavelin.log" | sed 's/\] .*//' | sort -u | wc -l)" -eq 2 ] || fail "both starts have one tag"
first=$(text "$work/kavelin.log" | grep -- '--- kavelin' | head -n 1 | sed 's/\] .*//')
text "$work/kavelin.log" | grep -F -- "$first] " | grep -q '] config.pro wird aktualisiert...$' || fail "first start not in the log file"
text "$work/kavelin.log" | grep -q "^${tag}Datei config.pro auf Server nicht vorhanden $" || fail "second start not in the log file"
[ "$(text "$work/kavelin.log" | grep -c "^${tag}ok.$")" -eq 1 ] &&
  [ "$(text "$work/kavelin.log" | grep -cF "] $trouble_end")" -eq 1 ] || fail "not both starts ended in the log file"
if $windows; then
  [ "$(grep -c $'\r$' "$work/kavelin.log")" -eq "$(wc -l <"$work/kavelin.log")" ] || fail "a line of the log file without CR LF"
fi
text "$work/out" | grep -qx 'Datei config.pro auf Server nicht vorhanden ' || fail "standard output lacks the log"
! text "$work/out" | grep -q "^$tag" || fail "standard output carries the log file's tags"

# %NAME% in the log file's path, as a site's login line has it
# (%COMPUTERNAME%): the program expands it.
if $windows; then
  computer=$(wine cmd /c 'echo %COMPUTERNAME%' </dev/null 2>/dev/null | tr -d '\r\n')
  status=0; run "$(log_arg "$work")\\%COMPUTERNAME%.log" >"$work/out" 2>"$work/err" || status=$?
  named=$work/$computer.log
else
  status=0; KAVELIN_E2E_MACHINE=pc042 run "$(log_arg "$work")/%KAVELIN_E2E_MACHINE%.log" >"$work/out" 2>"$work/err" ||
    status=$?
  named=$work/pc042.log
fi
text "$named" 2>/dev/null | grep -qF "] $trouble_end" || fail "no log file $named: $(ls "$work")"

# A log file that cannot be opened is reported; the run goes on.
status=0; run "$(log_arg "$work")" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "with an unusable log file the start ended with $status"
text "$work/err" | grep -q 'Protokolldatei .* kann nicht geöffnet werden' || fail "unusable log file not reported"
text "$work/out" | grep -qxF "$trouble_end" || fail "the run did not go on"

status=0; run "$(log_arg "$work/a.log")" "$(log_arg "$work/b.log")" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 3 ] || fail "--log given twice ended with $status"
[ ! -e "$work/a.log" ] && [ ! -e "$work/b.log" ] || fail "--log given twice opened a log file"

if [[ $program != *.exe ]]; then
  # A FIFO without a reader and a link to nowhere are refused at once; the
  # run goes on and nothing is made where the link points.
  mkfifo "$work/fifo.log"
  ln -s "$work/nowhere.log" "$work/dangling.log"
  for log in fifo dangling; do
    status=0; QT_QPA_PLATFORM=offscreen timeout 30 "$demo/kavelin" "--log=$work/$log.log" --trouble-close=0 </dev/null >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "with the $log log file the start ended with $status"
    grep -q "Protokolldatei .* kann nicht geöffnet werden" "$work/err" || fail "the $log log file was not reported"
    grep -qxF "$trouble_end" "$work/out" || fail "with the $log log file the run did not go on"
  done
  [ ! -e "$work/nowhere.log" ] || fail "the dangling link was followed to make a file"
  # With standard output closed the log file never takes its place.
  status=0; QT_QPA_PLATFORM=offscreen "$demo/kavelin" "--log=$work/closed.log" --trouble-close=0 </dev/null >&- 2>"$work/err" || status=$?
  [ "$(grep -cF "] $trouble_end" "$work/closed.log")" -eq 1 ] ||
    fail "with standard output closed the log holds: $(cat "$work/closed.log")"
  # Ended by a signal while the run waits on its question (a full plot
  # directory): the cut is said on standard output and in the log.
  for i in $(seq 1 120); do : >"$demo/plot/p$i.plt"; done
  plot_files=$(ls "$demo/plot" | wc -l)
  QT_QPA_PLATFORM=offscreen "$demo/kavelin" "--log=$work/term.log" </dev/null >"$work/out" 2>"$work/err" &
  pid=$!
  question='Es gibt mehr als 100 temporäre Plotdateien'
  for _ in $(seq 1 100); do grep -q "$question" "$work/out" && break; sleep 0.1; done
  grep -q "$question" "$work/out" || { kill -KILL "$pid"; fail "the run never asked: $(cat "$work/out")"; }
  kill -TERM "$pid"
  status=0; wait "$pid" || status=$?
  [ "$status" -eq 1 ] || fail "SIGTERM during the run ended with $status"
  line='Abbruch: das Programm wurde beendet (SIGTERM), bevor der Lauf zu Ende war.'
  grep -qxF "$line" "$work/out" || fail "SIGTERM not said on standard output: $(cat "$work/out")"
  grep -q "] $line\$" "$work/term.log" || fail "SIGTERM not said in the log"
  [ "$(ls "$demo/plot" | wc -l)" -eq "$plot_files" ] || fail "SIGTERM deleted plot files"
  ! ls -a "$demo/local/text" | grep -q '^\.kavelin-' || fail "a temporary file was left"
fi

# A log file that is one of the files of the lines, or the settings file, is
# refused (status 3) before a line is written: a local config file would
# take the log's lines (and be newer than the server's), the server's master
# would carry them to every workstation.
for target in local/text/config.sup server/config.sup kavelin.ini; do
  before=$(md5sum <"$demo/$target")
  status=0; run "$(log_arg "$demo/$target")" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 3 ] || fail "a log file that is $target: status $status, not 3"
  [ "$(md5sum <"$demo/$target")" = "$before" ] || fail "a log file that is $target: it was written"
  text "$work/out" | grep -q ' (--log=) ist dieselbe Datei wie ' || fail "the refusal of $target is not told: $(cat "$work/out")"
done
echo "ok (command line)"
