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
