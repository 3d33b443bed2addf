#!/usr/bin/env bash
# Clears away the test shares (bench/slow_share) that a test killed at its
# time-out left behind: ctest kills a test's whole tree of processes, the
# share's own unmount helper with it. Only shares of this build's tests, as
# their ledger names them (tests/e2e/shares.sh), and only those whose test
# is gone: its share's process, if it still serves that mount, and the
# mount. Run by ctest after the tests that mount shares.
#   clear_shares.sh [LEDGER]   (default $KAVELIN_SHARE_LEDGER)
set -u
ledger=${1:-${KAVELIN_SHARE_LEDGER:-}}
[ -n "$ledger" ] && [ -d "$ledger" ] || exit 0
for file in "$ledger"/*.shares; do
  [ -f "$file" ] || continue
  owner=$(basename "$file" .shares)
  # A test still running ends its shares itself.
  kill -0 "$owner" 2>/dev/null && continue
  while read -r pid mount; do
    if tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "$mount"; then kill -KILL "$pid" 2>/dev/null; fi
    if awk -v at="$mount" '$2 == at { found = 1 } END { exit !found }' /proc/mounts; then
      fusermount3 -uz "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    fi
  done <"$file"
  rm -f "$file"
done
exit 0
