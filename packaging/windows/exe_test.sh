#!/usr/bin/env bash
# What kavelin.exe is as a file: one program for the window subsystem that
# needs only Windows' own DLLs, with its icon, version and manifest.
#   exe_test.sh KAVELIN_EXE VERSION KAVELIN_COM
# KAVELIN_COM, the console companion, is a console program of Windows'
# DLLs alone, and none of the window toolkit's: it runs a windowless start
# itself.
set -euo pipefail
exe=$1 version=$2 companion=$3
fail() { echo "FAIL (exe): $*" >&2; exit 1; }
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a window program"
# Windows' own DLLs and API sets only: no Qt, compiler runtime or threads DLL.
while read -r dll; do
  case ${dll,,} in
    qt*|libstdc++*|libgcc*|libwinpthread*|*mingw*) fail "needs $dll" ;;
  esac
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
resources=$(x86_64-w64-mingw32-windres --input "$exe" --output-format rc)
grep -q 'RT_ICON' <<<"$resources" || fail "no icon"
# Every size Windows asks for (title bar, taskbar and Explorer at each
# scale): the icon group's entries, width and height as octal escapes, 256
# written as 0.
for entry in 16:'\020' 24:'\030' 32:'\040' 48:'\060' 256:'\000'; do
  octal=${entry#*:}
  grep -qF "\"$octal$octal\\000\\000\", 1, 32," <<<"$resources" || fail "no ${entry%%:*} px image in the icon"
done
# The whole version, as project() gives it (two parts get a third, 0).
IFS=. read -r major minor patch <<<"$version"
patch=${patch:-0}
for value in '"CompanyName", "Vexdal"' '"ProductName", "Kavelin"' "\"ProductVersion\", \"$major.$minor.$patch\"" \
  "\"FileVersion\", \"$major.$minor.$patch\""; do
  grep -qF "VALUE $value" <<<"$resources" || fail "version resource lacks $value"
done
grep -qE "^ *FILEVERSION $major, *$minor, *$patch, *0" <<<"$resources" || fail "file version $(grep FILEVERSION <<<"$resources")"
# The event log's message table, once (twice was a linker's "duplicate leaf").
[ "$(grep -c 'RT_MESSAGETABLE' <<<"$resources")" -eq 1 ] ||
  fail "$(grep -c 'RT_MESSAGETABLE' <<<"$resources") message tables, not one"
grep -q 'RT_MANIFEST' <<<"$resources" || fail "no manifest"
grep -q 'PerMonitorV2' <<<"$resources" || fail "manifest without DPI awareness"
# kavelin.ini is read in the system's ANSI code page.
grep -q '<activeCodePage' <<<"$resources" && fail "manifest sets a code page"
companion_headers=$(x86_64-w64-mingw32-objdump -p "$companion")
grep -q 'Subsystem.*(Windows CUI)' <<<"$companion_headers" || fail "kavelin.com is no console program"
while read -r dll; do
  case ${dll,,} in
    # The system's calls, the event log and the user (advapi32) and who
    # holds a file (rstrtmgr); not the shell's or the window library (the
    # help's box loads it when it is shown).
    kernel32.dll|msvcrt.dll|advapi32.dll|rstrtmgr.dll) ;;
    *) fail "kavelin.com needs $dll" ;;
  esac
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$companion_headers")
echo "ok (exe)"
