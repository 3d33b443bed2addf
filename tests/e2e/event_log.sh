#!/usr/bin/env bash
# Windows: each start that ends with trouble leaves one entry in the event
# log (source Kavelin): a warning for status 1, an error for 2, its text the
# start's lines of trouble and its status; a start without trouble writes
# nothing, or with --event-log=all an information; a dry run nothing. Wine
# keeps no event log, but tells each ReportEventW it is asked for
# (WINEDEBUG=+eventlog): the test reads what the program asks of the system.
#   event_log.sh KAVELIN_EXE SOURCE_DIR
set -euo pipefail
program=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (event log, $case): $*" >&2; cat "$work/err" >&2 2>/dev/null | grep -i event >&2 || true; exit 1; }
# The entries asked for: "TYPE TEXT" a line, the type as Windows numbers it
# (1 error, 2 warning, 4 information).
entries() {
  sed -n 's/.*fixme:advapi:ReportEventW ([^,]*,0x000\([0-9]\),.*/\1/p' "$work/err" | tr '\n' ' '
}
text_of_entry() { sed -n 's/.*:eventlog:ReportEventW L"\(.*\)"$/\1/p' "$work/err"; }
start() {
  status=0
  WINEDEBUG=fixme+advapi,+eventlog timeout 60 wine "$demo/kavelin.exe" "$@" </dev/null >"$work/out" 2>"$work/err" ||
    status=$?
}

case=typical
"$source/tools/make-demo" "$program" "$work/demo" && demo=$work/demo
start --no-window
[ "$status" -eq 0 ] || fail "status $status"
[ -z "$(entries)" ] || fail "entries for a start without trouble: $(entries)"
start --no-window --event-log=all
[ "$(entries)" = "4 " ] || fail "with --event-log=all: '$(entries)', not one information"
text_of_entry | grep -q 'R\\00fcckgabewert 0\.' || fail "the information does not give the status: $(text_of_entry)"
# A log file that cannot be opened (a folder): the start is good, and the
# administrator learns from a warning that its log is lost.
folder="Z:$work"
start --no-window "--log=${folder//\//\\}"
[ "$status" -eq 0 ] || fail "status $status with a log that cannot be opened"
[ "$(entries)" = "2 " ] || fail "a lost log: '$(entries)', not one warning"
text_of_entry | grep -q 'Protokolldatei' || fail "the warning does not name the log: $(text_of_entry)"

case=trouble
rm "$demo/server/config.sup"
start --no-window
[ "$status" -eq 1 ] || fail "status $status"
[ "$(entries)" = "2 " ] || fail "'$(entries)', not one warning"
entry=$(text_of_entry)
for part in 'kavelin [0-9.]* auf .*, Benutzer .*: R\\00fcckgabewert 1\.' \
  '\\r\\nDatei config.sup auf Server nicht vorhanden \\r\\n' '\\r\\nFehler beim Lesen von '; do
  grep -q "$part" <<<"$entry" || fail "the warning lacks '$part': $entry"
done
# The same from the window, closed at its end as a login script's.
start --trouble-close=0
[ "$status" -eq 1 ] || fail "status $status with a window"
[ "$(entries)" = "2 " ] || fail "with a window: '$(entries)', not one warning"
start --dry-run
[ -z "$(entries)" ] || fail "a dry run wrote $(entries)"

case=stop
head -n 7 "$demo/kavelin.ini" >"$work/seven" && mv "$work/seven" "$demo/kavelin.ini"
start --no-window
[ "$status" -eq 2 ] || fail "status $status"
[ "$(entries)" = "1 " ] || fail "'$(entries)', not one error"
text_of_entry | grep -q 'ist unvollst\\00e4ndig: Zeile 8 fehlt' || fail "the error lacks the stop: $(text_of_entry)"
echo "ok (event log)"
