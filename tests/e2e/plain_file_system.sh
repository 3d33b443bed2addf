#!/usr/bin/env bash
# A local folder on a file system of few calls, as FAT through FUSE is (no
# hard links, no rename that refuses to replace, no modes; bench/slow_share
# with SLOW_SHARE_PLAIN): a missing config.pro is made, config.sup replaced
# with its backup, nothing left over, status 0, and the next start the same.
#   plain_file_system.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1 source=$2
source "$source/tests/e2e/shares.sh"
need_slow_share
work=$(mktemp -d)
trap 'fusermount3 -uz "$work/demo/local" 2>/dev/null || true; jobs -p | xargs -r kill -9 2>/dev/null || true; end_own_shares; rm -rf "$work"' EXIT
fail() { echo "FAIL (plain file system): $*" >&2; cat "$work/out" >&2 2>/dev/null || true; exit 1; }
"$source/tools/make-demo" "$program" "$work/demo"
demo=$work/demo
mv "$demo/local" "$work/local"
rm "$work/local/text/config.pro"
mkdir "$demo/local"
SLOW_SHARE_WRITABLE=1 SLOW_SHARE_PLAIN=1 start_slow_share "$work/local" "$demo/local" 0 kavelin_plain "$work/share.txt" ||
  fail "the file system did not mount: $(cat "$work/share.txt")"
# The file system refuses what it lacks.
! ln "$demo/local/text/config.sup" "$demo/local/link" 2>/dev/null || fail "the share makes hard links"
for start in first next; do
  status=0
  timeout 60 "$demo/kavelin" --no-window </dev/null >"$work/out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the $start start ended with $status"
  cmp -s "$demo/server/config.pro" "$work/local/text/config.pro" || fail "config.pro was not made ($start start)"
  cmp -s "$demo/server/config.sup" "$work/local/text/config.sup" || fail "config.sup was not written ($start start)"
  [ "$(cat "$work/local/text/config.sup.bak")" = old ] || fail "config.sup's backup is not the replaced file"
  [ -z "$(find "$work/local" -name '.kavelin-*')" ] || fail "a temporary file was left ($start start)"
done
echo "ok (plain file system)"
