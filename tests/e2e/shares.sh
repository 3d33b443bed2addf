# Test shares (bench/slow_share) belong to the test that mounts them: it
# writes each into this build's ledger ($KAVELIN_SHARE_LEDGER, a file per
# test process: "PID MOUNT" a line) and ends it itself; clear_shares.sh ends
# those of a test that is gone, and touches nothing else on the machine.
# Sourced.
own_share() {  # PID MOUNT
  [ -n "${KAVELIN_SHARE_LEDGER:-}" ] || return 0
  mkdir -p "$KAVELIN_SHARE_LEDGER"
  printf '%s %s\n' "$1" "$2" >>"$KAVELIN_SHARE_LEDGER/$$.shares"
}
# The test's own shares unmounted and ended, its ledger gone.
end_own_shares() {
  local ledger="${KAVELIN_SHARE_LEDGER:-}/$$.shares" pid mount
  [ -n "${KAVELIN_SHARE_LEDGER:-}" ] && [ -f "$ledger" ] || return 0
  while read -r pid mount; do
    fusermount3 -uz "$mount" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done <"$ledger"
  rm -f "$ledger"
}

# A test that needs a slow share ends as skipped (77) where it cannot have one.
need_slow_share() {
  [ -e /dev/fuse ] && command -v fusermount3 >/dev/null && [ -x "${KAVELIN_SLOW_SHARE:-}" ] ||
    { echo "SKIP: no FUSE or no slow_share"; exit 77; }
}
# Whether a file system is mounted at MOUNT, from the mount table: a look at
# the share itself may never be answered.
mounted_at() { awk -v at="$1" '$2 == at { found = 1 } END { exit !found }' /proc/mounts; }
# bench/slow_share showing FOLDER at MOUNT, each call answered after DELAY
# ms, named NAME in the mount table, its words appended to LOG; owned by this
# test. Returns once it is mounted, or fails.
# SLOW_SHARE_* settings go before the call.
start_slow_share() {  # FOLDER MOUNT DELAY NAME LOG
  "$KAVELIN_SLOW_SHARE" "$1" "$2" "$3" "$4" 2>>"$5" &
  own_share $! "$2"
  for _ in $(seq 1 50); do
    mounted_at "$2" && return 0
    sleep 0.1
  done
  return 1
}
