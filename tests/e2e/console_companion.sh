#!/usr/bin/env bash
# Windows: kavelin.com beside kavelin.exe makes "kavelin" a console tool at
# a prompt and in a batch file: its lines come out where the prompt is, the
# batch file waits for it, and ERRORLEVEL is its exit status. A start without
# a window it runs itself, without kavelin.exe.
#   console_companion.sh KAVELIN_EXE KAVELIN_COM SOURCE_DIR
set -euo pipefail
program=$1 companion=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (console companion): $*" >&2; exit 1; }
"$source/tools/make-demo" "$program" "$work/demo"
demo=$work/demo
cp "$companion" "$demo/kavelin.com"
# A batch file as an administrator writes one: "kavelin", then the status.
batch() {
  printf '@echo off\r\ncd /d "%s"\r\n%s\r\necho Rueckgabewert %%ERRORLEVEL%%\r\n' "$(winpath "$demo")" "$1" >"$work/run.bat"
  { wine cmd /c "$(winpath "$work/run.bat")" </dev/null 2>/dev/null || true; } | tr -d '\r' >"$work/out"
}
winpath() { local path="Z:$1"; printf '%s' "${path//\//\\}"; }
said() { grep -qxF -- "$1" "$work/out"; }

batch 'kavelin --dry-run'
said 'Probelauf: es wird nichts verändert.' || fail "the dry run's lines did not come: $(cat "$work/out")"
said 'Rueckgabewert 0' || fail "the dry run's status: $(tail -n 1 "$work/out")"
batch 'kavelin /?'
grep -q '^Aufruf: kavelin ' "$work/out" || fail "no help: $(cat "$work/out")"
said 'Rueckgabewert 0' || fail "the help's status: $(tail -n 1 "$work/out")"
batch 'kavelin --unsinn'
said 'Rueckgabewert 3' || fail "a refused option's status: $(tail -n 1 "$work/out")"
# A start without a window is kavelin.com's own: kavelin.exe is not needed
# for it (nor started, nor its toolkit loaded); a start with a window is.
mv "$demo/kavelin.exe" "$demo/kavelin.exe.aside"
for command in 'kavelin --dry-run' 'kavelin --no-window' 'kavelin --version' 'kavelin /?' 'kavelin --unsinn'; do
  batch "$command"
  grep -q 'kann nicht gestartet werden' "$work/out" && fail "$command wanted kavelin.exe: $(cat "$work/out")"
  case $command in
    *--unsinn) said 'Rueckgabewert 3' ;;
    *) said 'Rueckgabewert 0' ;;
  esac || fail "$command without kavelin.exe: $(cat "$work/out")"
done
batch 'kavelin --trouble-close=0'
# (kavelin.com says why on standard error)
said 'Rueckgabewert 3' ||
  fail "a windowed start without kavelin.exe: $(cat "$work/out")"
mv "$demo/kavelin.exe.aside" "$demo/kavelin.exe"
touch -d '2026-11-15 09:30:12 UTC' "$demo/local/text/config.pro"
rm "$demo/server/config.sup"
# With a window (closing itself at the end, trouble or not) the lines come
# all the same, and the batch file waits for the window.
batch 'kavelin --trouble-close=0'
said 'Datei config.sup auf Server nicht vorhanden ' || fail "the windowed start's lines did not come: $(cat "$work/out")"
said 'Rueckgabewert 1' || fail "the windowed start's status: $(tail -n 1 "$work/out")"
mkdir "$demo/mit Leerzeichen" && mv "$demo/kavelin.ini" "$demo/mit Leerzeichen/site.ini"
batch "kavelin \"--ini=$(winpath "$demo/mit Leerzeichen/site.ini")\" --no-window"
said 'Datei config.sup auf Server nicht vorhanden ' || fail "the start's lines did not come: $(cat "$work/out")"
# Its last line, whatever the console made of its ü.
grep -qx 'Ende mit Fehlern (R.*ckgabewert 1), siehe oben\.' "$work/out" || fail "the start did not end: $(cat "$work/out")"
said 'Rueckgabewert 1' || fail "the start's status: $(tail -n 1 "$work/out")"

# Ctrl+C at the prompt while the window asks whether to empty the plot
# directory: kavelin.exe gets it through kavelin.com and ends in order (its
# line, status 1, nothing deleted); with kavelin.com killed, as the system
# ends it when its console is closed, kavelin.exe goes with it.
mv "$demo/mit Leerzeichen/site.ini" "$demo/kavelin.ini"
for i in $(seq 101); do printf 'x\n' >"$demo/plot/f$i.plt"; done
plots=$(ls "$demo/plot" | wc -l)
exe_running() { pgrep -f 'Z:.*demo.kavelin\.exe' | xargs -r ps -o stat= -p 2>/dev/null | grep -qv '^Z'; }
asking() {
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^Pro-E config-Kavelin$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
(cd "$demo" && exec wine kavelin.com </dev/null >"$work/interrupted" 2>&1) &
companion_pid=$!
asking || fail "the question did not come"
kill -INT "$companion_pid"
status=0
timeout 20 tail --pid="$companion_pid" -f /dev/null || fail "kavelin.com did not end after Ctrl+C"
wait "$companion_pid" || status=$?
[ "$status" -eq 1 ] || fail "after Ctrl+C kavelin.com returned $status"
grep -q '^Abbruch: das Programm wurde beendet (Strg+C), bevor der Lauf zu Ende war\.' "$work/interrupted" ||
  fail "the end after Ctrl+C is not told: $(cat "$work/interrupted")"
sleep 1
! exe_running || fail "kavelin.exe runs on after Ctrl+C"
[ "$(ls "$demo/plot" | wc -l)" -eq "$plots" ] || fail "files were deleted after Ctrl+C"
(cd "$demo" && exec wine kavelin.com </dev/null >"$work/killed" 2>&1) &
companion_pid=$!
asking || fail "the question did not come a second time"
kill -KILL "$companion_pid"
wait "$companion_pid" || true
for _ in $(seq 50); do exe_running || break; sleep 0.1; done
! exe_running || fail "kavelin.exe runs on without kavelin.com"
[ "$(ls "$demo/plot" | wc -l)" -eq "$plots" ] || fail "files were deleted without kavelin.com"
echo "ok (console companion)"
