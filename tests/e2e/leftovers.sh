#!/usr/bin/env bash
# A test killed at its time-out leaves no share mounted and no share's
# process behind: ctest kills its whole tree of processes, and the clearing
# that runs after the share tests (clear_shares.sh) takes what was left, of
# that test only: a share of a test that still runs, and one that is not in
# this build's ledger (another run's on this machine), stay.
#   leftovers.sh SOURCE_DIR
set -euo pipefail
source=$1
[ -e /dev/fuse ] && command -v fusermount3 >/dev/null && [ -x "${KAVELIN_SLOW_SHARE:-}" ] ||
  { echo "SKIP: no FUSE or no slow_share"; exit 77; }
work=$(mktemp -d)
export KAVELIN_SHARE_LEDGER=$work/ledger
source "$source/tests/e2e/shares.sh"
cleanup() {
  for share in killed alive foreign; do fusermount3 -uz "$work/$share" 2>/dev/null || true; done
  jobs -p | xargs -r kill -9 2>/dev/null || true
  end_own_shares
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL (leftovers): $*" >&2; exit 1; }
mkdir "$work/folder" "$work/killed" "$work/alive" "$work/foreign"
mounted() { awk -v at="$work/$1" '$2 == at { found = 1 } END { exit !found }' /proc/mounts; }
serving() { pgrep -f "slow_share .* $work/$1 " >/dev/null; }
await_mount() { for _ in $(seq 1 100); do mounted "$1" && return 0; sleep 0.05; done; fail "the $1 share did not mount"; }
# A test that mounts a share as every share test does, killed with
# everything it started.
setsid bash -c 'source "$1/tests/e2e/shares.sh"; "$KAVELIN_SLOW_SHARE" "$2" "$3" 0 kavelin_leftover & own_share $! "$3"; sleep 600' \
  _ "$source" "$work/folder" "$work/killed" &
await_mount killed
group=$(ps -o pgid= -p $! | tr -d ' ')
# This test's own share, in the ledger while this test runs; another run's,
# in no ledger of this build.
"$KAVELIN_SLOW_SHARE" "$work/folder" "$work/alive" 0 kavelin_leftover &
own_share $! "$work/alive"
"$KAVELIN_SLOW_SHARE" "$work/folder" "$work/foreign" 0 kavelin_leftover &
await_mount alive
await_mount foreign
kill -KILL -- "-$group"
"$source/tests/e2e/clear_shares.sh"
for _ in $(seq 1 50); do ! mounted killed && ! serving killed && break; sleep 0.1; done
! mounted killed || fail "the killed test's share is still mounted"
! serving killed || fail "the killed test's share's process is still there"
mounted alive && serving alive || fail "the share of a test that still runs was cleared"
mounted foreign && serving foreign || fail "a share in no ledger of this build was cleared"
echo "ok (leftovers)"
