#!/usr/bin/env bash
# One end-to-end scenario in the X server of $DISPLAY:
#   scenario.sh NAME PROGRAM SOURCE_DIR SHOT_DIR
# A PROGRAM ending in .exe is the Windows program; it runs under Wine (the
# prefix of $WINEPREFIX, whose server runs already; a scenario on the slow
# share in a session of its own, in SHOT_DIR).
set -euo pipefail
name=$1 program=$2 source=$3 shots=$4
mkdir -p "$shots"
work=$(mktemp -d)
unmount() { :; }
trap 'kill "${pid:-}" 2>/dev/null || true; unmount; rm -rf "$work"' EXIT
"$source/tools/make-demo" "$program" "$work/demo"
demo=$work/demo
main_title='^Vexdal Pro/E config Kavelin$'
source "$source/tests/e2e/windows.sh"
source "$source/tests/e2e/run_end.sh"
source "$source/tests/e2e/shares.sh"
windows=false
[[ $program == *.exe ]] && windows=true

# What the program said goes with every failure: a hint where it stood.
fail() {
  echo "FAIL ($name): $*" >&2
  # The screen as it was, to look at.
  timeout 10 /usr/bin/import -window root "$shots/FAIL-$name.png" 2>/dev/null && echo "screen: $shots/FAIL-$name.png" >&2
  for f in out err; do [ -s "$work/$f.txt" ] && { echo "--- $f:"; tail -n 20 "$work/$f.txt"; } >&2; done
  exit 1
}

start() {
  if $windows; then
    wine "$demo/kavelin.exe" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  else
    "$demo/kavelin" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  fi
  pid=$!
}

# The server's folder behind bench/slow_share, answering each call after
# $1 ms; kavelin.ini then names the share.
mount_share() {
  need_slow_share
  if $windows; then
    # A Wine session of its own: Wine's server looks at the files of every
    # Wine program itself, so each slow answer holds it up, and with it every
    # other program of its session (the tests beside this one).
    session=$shots/wine-$name
    "$source/tools/wine-session" start "$session" >/dev/null
    eval "$("$source/tools/wine-session" env "$session")"
  fi
  mkdir "$demo/share"
  unmount() {
    fusermount3 -u "$demo/share" 2>/dev/null || fusermount3 -uz "$demo/share" 2>/dev/null || true
    end_own_shares
    if $windows; then "$source/tools/wine-session" stop "$session"; fi
  }
  start_slow_share "$demo/server" "$demo/share" "$1" kavelin_e2e_share "$work/share.txt" ||
    fail "the slow share did not mount: $(cat "$work/share.txt")"
  sed -i 's|/server/|/share/|; s|\\server\\|\\share\\|' "$demo/kavelin.ini"
}

# Names, sizes, times and bytes of the local files.
local_state() { (cd "$demo/local" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
# The local config.pro with its time, and any temporary file left.
local_pro() { (cd "$demo/local" && find . -name config.pro -printf '%p %s %T@\n' -o -name '.kavelin-*' -print | sort && md5sum text/config.pro); }

# The log on standard output, without the CR of Windows line ends.
log_has() { tr -d '\r' <"$work/out.txt" | grep -qx "$1"; }

# Waits until the program has ended by itself; its exit code is $status.
wait_exit() {
  local limit=$1
  for _ in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      pid=
      return 0
    fi
    sleep 0.1
  done
  fail "still running after ${limit}s"
}

alive() { kill -0 "$pid" 2>/dev/null; }

# Where the fallback working directory NAME lies, in $fallback: the test
# prefix's C:\NAME under Wine, a home of this scenario's own on Linux.
use_fallback() {
  if $windows; then
    fallback=$WINEPREFIX/drive_c/$1
  else
    export HOME=$work/home
    mkdir -p "$HOME"
    fallback=$HOME/$1
  fi
}


case $name in
  autoclose)
    start
    # The window closes itself 1.7 s after the run's "ok.", not sooner, and
    # not much later.
    for _ in $(seq 1 300); do log_has 'ok.' && break; sleep 0.05; done
    ok_at=$(date +%s%N)
    w=$(window_of "$main_title") || fail "no main window"
    sleep 0.8
    shot "$w" main
    # Nothing in the log is of the colour of trouble.
    [ "$(amber_in_log "$w")" -eq 0 ] || fail "amber in the log of a typical start"
    wait_exit 15
    after_ok=$(( ($(date +%s%N) - ok_at) / 1000000 ))
    [ "$after_ok" -ge 1500 ] || fail "closed ${after_ok} ms after ok."
    [ "$after_ok" -le 6000 ] || fail "still open ${after_ok} ms after ok."
    [ "$status" -eq 0 ] || fail "exit code $status"
    log_has 'ok.' || fail "no ok. in the log"
    log_has 'config.pro wird aktualisiert...' || fail "config.pro not updated"
    cmp -s "$demo/server/config.pro" "$demo/local/text/config.pro" || fail "config.pro not copied"
    cmp -s "$demo/server/config.sup" "$demo/local/text/config.sup" || fail "config.sup not copied"
    ;;
  trouble)
    # The server's config.sup is missing: the log tells it in amber, the
    # status area says so, and the window stays open until EXIT; status 1.
    rm "$demo/server/config.sup"
    start
    for _ in $(seq 1 300); do log_has "$trouble_end" && break; sleep 0.05; done
    log_has "$trouble_end" || fail "the log does not end with its trouble"
    ! log_has 'ok.' || fail "a start with trouble says ok."
    w=$(window_of "$main_title") || fail "no main window"
    sleep 5
    alive || fail "the window of a start with trouble closed itself"
    shot "$w" trouble
    amber=$(amber_in_log "$w")
    [ "$amber" -gt 30 ] || fail "only $amber pixels of amber in the log"
    main_click "$w" 356 168  # EXIT
    wait_exit 15
    [ "$status" -eq 1 ] || fail "exit code $status"
    ;;
  stop_exit)
    start
    w=$(window_of "$main_title") || fail "no main window"
    main_click "$w" 170 168  # STOP
    sleep 3             # well past the 1.7 s of the auto-close
    alive || fail "closed although STOP was pressed"
    main_click "$w" 356 168  # EXIT
    wait_exit 10
    [ "$status" -eq 0 ] || fail "exit code $status"
    ;;
  info_outlives)
    start
    w=$(window_of "$main_title") || fail "no main window"
    main_click "$w" 30 168  # INFO
    i=$(window_of '^Info$') || fail "no info window"
    sleep 0.3
    shot "$i" info
    # The main window closes itself; the info window and the program stay.
    for _ in $(seq 1 100); do
      xdotool search --onlyvisible --name "$main_title" >/dev/null 2>&1 || break
      sleep 0.1
    done
    xdotool search --onlyvisible --name "$main_title" >/dev/null 2>&1 && fail "main window still open"
    alive || fail "program ended with the info window open"
    xdotool search --onlyvisible --name '^Info$' >/dev/null || fail "info window gone"
    info_click "$i" 392 260  # Image3
    wait_exit 10
    [ "$status" -eq 0 ] || fail "exit code $status"
    ;;
  yes_no)
    for answer in Ja Nein; do
      for n in $(seq 1 101); do : > "$demo/plot/p$n.plt"; done
      before=$(find "$demo/plot" -maxdepth 1 -type f | wc -l)
      start
      box=$(window_of '^Pro-E config-Kavelin$') || fail "no question"
      [ "$answer" = Ja ] && shot "$box" question
      xdotool windowfocus --sync "$box" 2>/dev/null || true
      if [ "$answer" = Ja ]; then
        xdotool key --clearmodifiers Return  # Ja is the default button
      else
        xdotool key --clearmodifiers Tab space  # from Ja over to Nein
      fi
      wait_exit 15
      left=$(find "$demo/plot" -maxdepth 1 -type f | wc -l)
      if [ "$answer" = Ja ]; then
        [ "$left" -eq 0 ] || fail "Ja left $left files"
        log_has 'lösche Plotdateien...' || fail "no delete line"
      else
        [ "$left" -eq "$before" ] || fail "Nein deleted files"
        grep -q 'lösche' "$work/out.txt" && fail "Nein logged a delete line"
      fi
    done
    ;;
  fallback)
    # The configured plot directory is gone: a warning names the fallback,
    # which the run then creates; the rest of the run goes on.
    rm -rf "$demo/plot"
    use_fallback plot
    # The test prefix's C:\plot, which a unit test may be making too.
    existed=false
    [ -d "$fallback" ] && existed=true
    start
    box=$(window_of '^Pro-E config-Kavelin$') || fail "no warning"
    shot "$box" warning
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 100); do log_has "$trouble_end" && break; sleep 0.1; done
    log_has "$trouble_end" || fail "the log does not end with its trouble"
    ! log_has 'ok.' || fail "a start with trouble says ok."
    # A start with trouble leaves its window open, the warning in its log.
    sleep 2.5
    alive || fail "the window of a start with trouble closed itself"
    w=$(window_of "$main_title") || fail "no main window"
    shot "$w" fallback
    main_click "$w" 356 168  # EXIT
    wait_exit 15
    [ -d "$fallback" ] || fail "fallback directory not created"
    if $windows && ! $existed; then rmdir "$fallback" 2>/dev/null || true; fi
    [ "$status" -eq 1 ] || fail "exit code $status after a fallback"
    ;;
  reader_gone)
    # Standard output read by a program that stops after the first line: the
    # run goes on through the question and the warning to its end.
    for n in $(seq 1 101); do : > "$demo/plot/p$n.plt"; done
    rm -rf "$demo/trail"
    use_fallback trail
    { code=0
      # Its boxes close themselves only after 5 s: answered here before.
      if $windows; then wine "$demo/kavelin.exe" --trouble-close=5 || code=$?; else "$demo/kavelin" --trouble-close=5 || code=$?; fi
      echo "$code" >"$work/status"; } 2>"$work/err.txt" | head -n 1 >/dev/null &
    box=$(window_of '^Pro-E config-Kavelin$') || fail "no question"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return  # Ja
    sleep 0.5
    box=$(window_of '^Pro-E config-Kavelin$') || fail "no trail warning: the run ended early"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 150); do [ -s "$work/status" ] && break; sleep 0.1; done
    [ -s "$work/status" ] || fail "still running"
    status=$(cat "$work/status")
    [ "$status" -eq 1 ] || fail "exit code $status (1: a fallback was used)"
    [ "$(find "$demo/plot" -maxdepth 1 -type f | wc -l)" -eq 0 ] || fail "plot directory not emptied"
    [ -d "$fallback" ] || fail "the trail directory was never looked at"
    ;;
  boxes_close)
    # --trouble-close=1 as a login script that waits gives it: the question
    # and the fallback's warning close themselves with nobody's answer, and
    # the start ends without a click; nothing is deleted.
    for n in $(seq 1 101); do : > "$demo/plot/p$n.plt"; done
    rm -rf "$demo/trail"
    use_fallback trail
    plots=$(find "$demo/plot" -maxdepth 1 -type f | wc -l)
    { code=0
      if $windows; then wine "$demo/kavelin.exe" --trouble-close=1 || code=$?; else "$demo/kavelin" --trouble-close=1 || code=$?; fi
      echo "$code" >"$work/status"; } >"$work/out.txt" 2>"$work/err.txt" &
    box=$(window_of '^Pro-E config-Kavelin$') || fail "no question"
    for _ in $(seq 1 200); do [ -s "$work/status" ] && break; sleep 0.1; done
    [ -s "$work/status" ] || fail "a box held the start (still running after 20 s)"
    status=$(cat "$work/status")
    [ "$status" -eq 1 ] || fail "exit code $status (1: a fallback was used)"
    tr -d '\r' <"$work/out.txt" | grep -qxF "Antwort: Nein (die Frage wurde ohne Antwort geschlossen)" ||
      fail "the question's end is not told"
    tr -d '\r' <"$work/out.txt" | grep -qxF "Die Meldung wurde ohne Antwort geschlossen." || fail "the warning's end is not told"
    [ "$(find "$demo/plot" -maxdepth 1 -type f | wc -l)" -eq "$plots" ] || fail "files deleted without an answer"
    # A settings stop's box and its window: both close by themselves (status 2).
    head -n 7 "$demo/kavelin.ini" >"$work/seven" && mv "$work/seven" "$demo/kavelin.ini"
    start --trouble-close=1
    window_of '^Pro-E config-Kavelin$' >/dev/null || fail "no settings stop's box"
    wait_exit 20
    [ "$status" -eq 2 ] || fail "exit code $status after a settings stop"
    tr -d '\r' <"$work/out.txt" | grep -qxF "Die Meldung wurde ohne Antwort geschlossen." ||
      fail "the settings stop's box is not told as closed without an answer"
    ;;
  slow_share)
    # The server's files behind a share that answers every call after 2 s:
    # the log shows each line as the run gets there, and EXIT ends the
    # program at once, in the middle of the run: here a config.pro too large
    # to be read ahead, copied from the share.
    rm "$demo/server/home/config.pro"  # its line comes first
    head -c $((65 << 20)) /dev/zero | tr '\0' 'x' >>"$demo/server/config.pro"
    touch -d '2026-12-01 10:00:00 UTC' "$demo/server/config.pro"
    mount_share 2000
    before=$(local_pro)
    started=$(date +%s)
    # Slow, not silent: under Wine a look takes many calls.
    start --timeout=600
    w=$(window_of "$main_title") || fail "no main window"
    # Wine looks a name up by listing its folder, several calls where Linux
    # makes one: it gets there later.
    first_line_limit=40
    $windows && first_line_limit=150
    for _ in $(seq 1 "$first_line_limit"); do
      log_has 'Datei config.pro(home) auf Server nicht vorhanden ' && break
      sleep 1
    done
    shot "$w" slow_share
    log_has 'Datei config.pro(home) auf Server nicht vorhanden ' ||
      fail "no log line after ${first_line_limit} s: $(cat "$work/out.txt")"
    echo "first line after $(( $(date +%s) - started )) s"
    sleep 4  # into the copy from the share
    alive || fail "the run ended: the share was not slow"
    # The status area tells of the wait, and counts its seconds (under Wine
    # each slow answer holds up Wine's server, and with it the window's
    # painting: there it is enough that it tells).
    waiting=$(status_area "$w")
    shot "$w" slow_share_waiting
    [ "$(cyan_in_status "$w")" -gt 20 ] || fail "the status area does not tell of the wait"
    if ! $windows; then
      sleep 1.5
      [ "$(status_area "$w")" != "$waiting" ] || fail "the status area does not count the wait"
    fi
    exit_at=$(date +%s%N)
    main_click "$w" 356 168  # EXIT
    wait_exit 60
    took=$(( ($(date +%s%N) - exit_at) / 1000000 ))
    # The program ends at once; as it ends, the system closes the server file
    # the copy reads, and on a share the close waits for its answer (2 s a
    # call; Wine makes several).
    exit_limit=5000
    $windows && exit_limit=30000
    [ "$took" -le "$exit_limit" ] || fail "EXIT took ${took} ms"
    [ "$status" -eq 1 ] || fail "exit code $status (1: the run was cut short)"
    log_has 'Abbruch: das Fenster wurde geschlossen, bevor der Lauf zu Ende war.' || fail "the cut is not logged"
    [ "$(local_pro)" = "$before" ] || fail "the local config.pro changed or a temporary file was left"
    echo "EXIT after $(( $(date +%s) - started )) s ended the program in ${took} ms"
    ;;
  silent_share)
    # A share that never answers: --timeout=3 stops the wait, the local
    # files stay as they were, the housekeeping is done, status 1, and the
    # window, told to (--trouble-close=0, as for a login script that waits
    # for it), closes itself; without --timeout the same after 30 s.
    if $windows; then
      # Wine's server opens files for every Wine process: a share that never
      # answers stops it, and with it the whole Wine session.
      echo "SKIP: a share that never answers stops the Wine server"
      exit 77
    fi
    if [ -n "${KAVELIN_E2E_SANITIZED:-}" ]; then
      echo "SKIP: run by the plain build"
      exit 77
    fi
    mount_share 100000000
    before=$(local_state)
    for timeout in 3 30; do
      started=$(date +%s%N)
      if [ "$timeout" -eq 30 ]; then start --trouble-close=0; else start "--timeout=$timeout" --trouble-close=0; fi
      wait_exit $((timeout + 20))
      took=$(( ($(date +%s%N) - started) / 1000000 ))
      [ -z "$pid" ] || fail "still running after $((timeout + 20)) s with --timeout=$timeout"
      [ "$status" -eq 1 ] || fail "exit code $status with --timeout=$timeout"
      [ "$took" -ge $((timeout * 1000)) ] || fail "ended after ${took} ms, before its $timeout s"
      tr -d '\r' <"$work/out.txt" | grep -q "^Der Server antwortet nicht: .*config.sup (nach $timeout s nicht mehr gewartet)$" ||
        fail "the silent share is not named"
      log_has "$trouble_end" || fail "the run did not go on to its end"
      [ "$(local_state)" = "$before" ] || fail "local files changed with --timeout=$timeout"
      echo "--timeout=$timeout: ended after ${took} ms"
    done
    ;;
  incomplete_settings)
    # Seven lines: the run says which is missing, copies nothing, ends with 2.
    head -n 7 "$demo/kavelin.ini" >"$work/seven" && mv "$work/seven" "$demo/kavelin.ini"
    before=$(cd "$demo" && find server local -type f -exec md5sum {} + | sort)
    start
    box=$(window_of '^Pro-E config-Kavelin$') || fail "no message"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    w=$(window_of "$main_title") || fail "no main window"
    main_click "$w" 356 168  # EXIT: a stopped run leaves the window open
    wait_exit 15
    [ "$status" -eq 2 ] || fail "exit code $status"
    log_has 'Abbruch: es wurde nichts kopiert.' || fail "no stop in the log"
    tr -d '\r' <"$work/out.txt" | grep -q 'ist unvollständig: Zeile 8 fehlt.' || fail "the missing line is not named"
    [ "$(cd "$demo" && find server local -type f -exec md5sum {} + | sort)" = "$before" ] || fail "files changed"
    ;;
  *) fail "unknown scenario" ;;
esac
echo "ok ($name)"
