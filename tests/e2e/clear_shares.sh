#!/usr/bin/env bash
# Clears away the test shares (bench/slow_share, mounted under a name that
# begins with kavelin_) that a test killed at its time-out left: ctest kills
# a test's whole tree of processes, the share's own unmount helper with it.
# Run by ctest after the tests that mount shares, whatever became of them.
#   clear_shares.sh [NAME]   only the shares mounted as NAME
set -u
name=${1:-kavelin_[a-z_]*}
awk -v name="^${name}\$" '$1 ~ name && $3 ~ /^fuse/ { print $2 }' /proc/mounts | while read -r mount; do
  fusermount3 -uz "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
done
for pid in $(pgrep -x slow_share 2>/dev/null); do
  # Only the shares of tests, by the name they were mounted under.
  tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qx "$name" && kill -KILL "$pid" 2>/dev/null
done
exit 0
