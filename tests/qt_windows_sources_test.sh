#!/usr/bin/env bash
# tools/build-qt-windows takes Debian's qt6-base source through the
# machine's own package sources: each "deb" source, one-line or deb822, as
# "deb-src" with its options and keys; disabled stanzas and other types left.
#   qt_windows_sources_test.sh SOURCE_DIR
set -euo pipefail
source=$1
etc=$(mktemp -d)
trap 'rm -rf "$etc"' EXIT
fail() { echo "FAIL (Qt sources): $*" >&2; exit 1; }
mkdir "$etc/sources.list.d"
printf '# a comment\ndeb [signed-by=/k.gpg] http://mirror.site/debian bookworm main\ndeb-src http://old/debian bookworm main\n' \
  >"$etc/sources.list"
cat >"$etc/sources.list.d/site.sources" <<'SOURCES'
Types: deb
URIs: http://mirror.site/debian-security
Suites: bookworm-security
Components: main
Signed-By: /k.gpg

Types: deb
URIs: http://off/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb-src
URIs: http://only-src/debian
Suites: bookworm
Components: main
SOURCES
printf 'deb http://ignored/debian bookworm main\n' >"$etc/sources.list.d/old.list.disabled"
got=$(KAVELIN_APT_ETC=$etc "$source/tools/build-qt-windows" --sources)
expected='deb-src [signed-by=/k.gpg] http://mirror.site/debian bookworm main
Types: deb-src
URIs: http://mirror.site/debian-security
Suites: bookworm-security
Components: main
Signed-By: /k.gpg'
[ "$got" = "$expected" ] || fail "the derived sources:
$got"
echo "ok (Qt sources)"
