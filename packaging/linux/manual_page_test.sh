#!/usr/bin/env bash
# The manual page renders without a warning and says what the program's own
# help says: every option, each of the eight lines, each exit status, and
# the program's version.
#   manual_page_test.sh PAGE PROGRAM
set -euo pipefail
page=$1 program=$2
fail() { echo "FAIL (manual page): $*" >&2; exit 1; }
warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"
# The page as text, each run of blanks one blank.
text=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -P-cbou "$page" 2>/dev/null | tr -s ' \n' ' ')
help=$("$program" --help)
while read -r option; do
  grep -qF -- "$option" <<<"$text" || fail "the page lacks $option"
done < <(grep -oE -- '--[a-z-]+(=all)?' <<<"$help" | sort -u)
# "  1  config.sup auf dem Server" and the like.
lines=$(sed -n '/Die acht Zeilen:/,/^$/p' <<<"$help" | grep -E '^  [1-8]  ') || fail "help lacks the eight lines"
[ "$(wc -l <<<"$lines")" -eq 8 ] || fail "help names $(wc -l <<<"$lines") lines"
while read -r number words; do
  grep -qF -- "$number $words" <<<"$text" || fail "the page lacks line $number: $words"
done <<<"$lines"
for status in 0 1 2 3; do
  sed -n '/Rückgabewert:/,$p' <<<"$help" | grep -qE "^  $status  " || fail "help lacks status $status"
  sed -n '/RÜCKGABEWERT/,/SYSTEMPROTOKOLL/p' <<<"$text" | grep -qE " $status [A-Z]" ||
    fail "the page lacks status $status"
done
version=$("$program" --version)
grep -qF "$version" <<<"$text" || fail "the page does not carry '$version'"
echo "ok (manual page)"
