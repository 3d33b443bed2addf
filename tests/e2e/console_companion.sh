#!/usr/bin/env bash
# Windows: kavelin.com beside kavelin.exe makes "kavelin" a console tool at
# a prompt and in a batch file: its lines come out where the prompt is, the
# batch file waits for it, and ERRORLEVEL is its exit status.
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
echo "ok (console companion)"
