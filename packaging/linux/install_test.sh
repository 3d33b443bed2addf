#!/usr/bin/env bash
# `cmake --install` without a package, as README has it: the program, its
# window library, its manual page and the autostart entry under /usr/local (the entry under
# /usr/local/etc/xdg/autostart), the program runnable from there.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
root=$(mktemp -d)
demo=$(mktemp -d)
trap 'rm -rf "$root" "$demo"' EXIT
fail() { echo "FAIL (install): $*" >&2; exit 1; }
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR=$root cmake --install "$build" >/dev/null
for file in bin/kavelin lib/kavelin/kavelin-window.so share/man/man1/kavelin.1.gz etc/xdg/autostart/kavelin.desktop; do
  [ -f "$root$prefix/$file" ] || fail "no $prefix/$file: $(cd "$root" && find . -type f | tr '\n' ' ')"
done
[ "$(find "$root" -type f | wc -l)" -eq 4 ] || fail "more than its four files: $(cd "$root" && find . -type f | tr '\n' ' ')"
"$root$prefix/bin/kavelin" --version | grep -qx 'kavelin [0-9.]*' || fail "the installed program does not run"
# The installed program finds its installed window.
"$source/tools/make-demo" "$root$prefix/bin/kavelin" "$demo" >/dev/null
rm "$demo/kavelin-window.so"
status=0
QT_QPA_PLATFORM=offscreen "$root$prefix/bin/kavelin" --trouble-close=0 --ini="$demo/kavelin.ini" >"$demo/out" 2>&1 ||
  status=$?
[ "$status" -eq 0 ] && ! grep -q '^Kein Fenster' "$demo/out" ||
  fail "the installed program shows no window (status $status): $(cat "$demo/out")"
gzip -dc "$root$prefix/share/man/man1/kavelin.1.gz" | grep -q '^\.TH KAVELIN 1' || fail "the page is no manual page"
grep -q "^Exec=$prefix/bin/kavelin " "$root$prefix/etc/xdg/autostart/kavelin.desktop" ||
  fail "the entry does not start $prefix/bin/kavelin"
echo "ok (install)"
