#!/usr/bin/env bash
# Clears away the test shares (bench/slow_share, mounted under a name that
# begins with kavelin_) that a test killed at its time-out left behind:
# ctest kills a test's whole tree of processes, the share's own unmount
# helper with it. Only what no live test owns goes: a share whose process
# has lost the test that started it, and a mount that no process serves.
# Run by ctest after the tests that mount shares, whatever became of them.
#   clear_shares.sh [NAME]   only the shares mounted as NAME
set -u
name=${1:-kavelin_[a-z_]*}
served=""
for pid in $(pgrep -x slow_share 2>/dev/null); do
  args=$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null) || continue
  printf '%s\n' "$args" | grep -qx "$name" || continue
  parent=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  if [ "${parent:-1}" = 1 ] || ! kill -0 "$parent" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
  else
    served="$served $(printf '%s\n' "$args" | sed -n 3p)"
  fi
done
awk -v name="^${name}\$" '$1 ~ name && $3 ~ /^fuse/ { print $2 }' /proc/mounts | while read -r mount; do
  case " $served " in *" $(realpath -m "$mount") "* | *" $mount "*) continue ;; esac
  fusermount3 -uz "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
done
exit 0
