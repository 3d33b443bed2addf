#!/usr/bin/env bash
# A test killed at its time-out leaves no share mounted and no share's
# process behind: ctest kills its whole tree of processes, and the clearing
# that runs after the share tests (clear_shares.sh) takes what was left.
#   leftovers.sh SOURCE_DIR
set -euo pipefail
source=$1
[ -e /dev/fuse ] && command -v fusermount3 >/dev/null && [ -x "${KAVELIN_SLOW_SHARE:-}" ] ||
  { echo "SKIP: no FUSE or no slow_share"; exit 77; }
work=$(mktemp -d)
trap 'fusermount3 -uz "$work/share" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/folder" "$work/share"
mounted() { awk -v at="$work/share" '$2 == at { found = 1 } END { exit !found }' /proc/mounts; }
# A test that mounts a share, killed with everything it started.
setsid bash -c '"$KAVELIN_SLOW_SHARE" "$1" "$2" 0 kavelin_leftover & sleep 600' _ "$work/folder" "$work/share" &
for _ in $(seq 1 100); do mounted && break; sleep 0.05; done
mounted || { echo "FAIL: the share did not mount" >&2; exit 1; }
group=$(ps -o pgid= -p $! | tr -d ' ')
kill -KILL -- "-$group"
"$source/tests/e2e/clear_shares.sh" kavelin_leftover
for _ in $(seq 1 50); do ! mounted && ! pgrep -f 'slow_share .* kavelin_leftover' >/dev/null && break; sleep 0.1; done
! mounted || { echo "FAIL: the share is still mounted" >&2; exit 1; }
! pgrep -f 'slow_share .* kavelin_leftover' >/dev/null || { echo "FAIL: the share's process is still there" >&2; exit 1; }
echo "ok (leftovers)"
