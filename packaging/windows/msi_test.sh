#!/usr/bin/env bash
# The MSI as an administrator uses it, under the Wine session's prefix
# ($WINEPREFIX, $DISPLAY): install, start the installed program once with a
# site's kavelin.ini, upgrade to a newer version with the Startup shortcut
# (AUTOSTART=1 SETTINGS=...) and start it there, upgrade once more without
# naming them (the shortcut stays), uninstall.
#   msi_test.sh MSI STAGE_DIR SOURCE_DIR VERSION   (VERSION as in project())
set -euo pipefail
msi=$1 stage=$2 source=$3 version=$4
# The whole version, as project() gives it: two parts get a third, 0.
[[ $version == *.*.* ]] || version=$version.0
work=$(mktemp -d)
next=$work/kavelin-next.msi
later=$work/kavelin-later.msi
startup="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp/Kavelin.lnk"
trap 'rm -rf "$work"' EXIT
installed="$WINEPREFIX/drive_c/Program Files/Kavelin"

fail() { echo "FAIL (msi): $*" >&2; exit 1; }

# Every property an administrator gives is secure: an elevated or managed
# install would otherwise drop it on its way to the server side.
secure=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "SecureCustomProperties" {print $2}')
for property in AUTOSTART SETTINGS LOG TIMEOUT TROUBLECLOSE EVENTLOG; do
  [[ ";$secure;" == *";$property;"* ]] || fail "$property is not in SecureCustomProperties ($secure)"
done
# The file carries the version it installs, and the zip beside it the same.
product_version=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" {print $2}')
[ "$product_version" = "$version" ] || fail "ProductVersion $product_version, not $version"
[ "$(basename "$msi")" = "kavelin-$version-win64.msi" ] || fail "named $(basename "$msi")"
[ -f "$(dirname "$msi")/kavelin-$version-win64.zip" ] || fail "no kavelin-$version-win64.zip beside it"
# German in the summary as in the product; kavelin.exe's version in the File table.
msiinfo suminfo "$msi" | grep -qx 'Template: x64;1031' || fail "summary: $(msiinfo suminfo "$msi" | grep Template)"
msiinfo export "$msi" File | tr -d '\r' | awk -F'\t' '$1 == "kavelin.exe" {print $5 " " $6}' | grep -qx "$version.0 1031" ||
  fail "File table: $(msiinfo export "$msi" File | grep kavelin.exe)"
winpath() { local path="Z:$1"; printf '%s' "${path//\//\\}"; }
msiexec() { wine msiexec "$@" </dev/null >"$work/msiexec.txt" 2>&1; }
# The installed-programs list: the DisplayVersion of every product named Kavelin.
listed_versions() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s </dev/null 2>/dev/null |
    tr -d '\r' | awk '/^HKEY/ {name=""; version=""} /DisplayName/ {name=$NF} /DisplayVersion/ {version=$NF}
                       name == "Kavelin" && version != "" {print version; name=""}'
}

# A newer version of the same package, as the next release would be.
IFS=. read -r major minor patch <<<"$version"
next_version=$major.$minor.$((patch + 1))
"$source/packaging/windows/build-msi" "$stage" "$next_version" "$next" "$version.0"
later_version=$major.$minor.$((patch + 2))
"$source/packaging/windows/build-msi" "$stage" "$later_version" "$later" "$version.0"
last=$work/kavelin-last.msi
last_version=$major.$minor.$((patch + 3))
"$source/packaging/windows/build-msi" "$stage" "$last_version" "$last" "$version.0"

# What an earlier, interrupted run may have left: any of the three versions
# installed (an upgrade remembers AUTOSTART=1 and SETTINGS=).
for package in "$last" "$later" "$next" "$msi"; do msiexec /x "$(winpath "$package")" /qn || true; done
wine reg delete 'HKLM\Software\Vexdal\Kavelin' /f </dev/null >/dev/null 2>&1 || true
rm -rf "$installed" "$startup"

msiexec /i "$(winpath "$msi")" /qn || fail "install failed: $(cat "$work/msiexec.txt")"
for file in kavelin.exe kavelin.com kavelin.ini LIESMICH.txt; do
  [ -f "$installed/$file" ] || fail "$file not installed"
done
cmp -s "$stage/kavelin.ini" "$installed/kavelin.ini" || fail "the sample kavelin.ini is not the one installed"
[ "$(listed_versions)" = "$version" ] || fail "installed programs list: '$(listed_versions)', not $version"
[ ! -e "$startup" ] || fail "a Startup shortcut without AUTOSTART=1"
# The event log's source, its texts from the installed program.
source_key='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\Kavelin'
event_source() { wine reg query "$source_key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name {$1=$2=""; sub(/^ +/, ""); print}'; }
[ "$(event_source EventMessageFile)" = 'C:\Program Files\Kavelin\kavelin.exe' ] ||
  fail "event source's message file '$(event_source EventMessageFile)'"
[ "$(event_source TypesSupported)" = 0x7 ] || fail "event source's types '$(event_source TypesSupported)'"
# The entry says where the program is and where to read more.
entry=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s </dev/null 2>/dev/null | tr -d '\r' |
  awk '/^HKEY/ {key=$0} /DisplayName.*Kavelin$/ {print key}')
field() { wine reg query "$entry" /v "$1" </dev/null 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name {$1=$2=""; sub(/^ +/, ""); print}'; }
[ "$(field InstallLocation)" = 'C:\Program Files\Kavelin\' ] || fail "InstallLocation '$(field InstallLocation)'"
for link in HelpLink URLInfoAbout; do
  [ "$(field "$link")" = 'http://www.vexdal.example/' ] || fail "$link '$(field "$link")'"
done
# Its size: what the program's folder takes, in kilobytes. Wine writes the
# size given (ARPSIZE) as Size, and leaves EstimatedSize, which Windows
# Installer works out by itself, at 0.
expected_kb=$(( ($(cat "$installed"/kavelin.exe "$installed"/kavelin.com "$installed"/kavelin.ini "$installed"/LIESMICH.txt | wc -c) + 1023) / 1024 ))
[ "$(field Size)" = "$expected_kb" ] || fail "Size '$(field Size)', not $expected_kb"
# Its icon, as Windows Installer keeps it for the list: the program's icon
# file, every size in it.
product=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s </dev/null 2>/dev/null | tr -d '\r' |
  awk '/^HKEY/ {key=$0} /ProductName.*Kavelin$/ {print key}')
icon=$(wine reg query "$product" /v ProductIcon </dev/null 2>/dev/null | tr -d '\r' | awk '$1 == "ProductIcon" {$1=$2=""; sub(/^ +/, ""); print}')
[ -n "$icon" ] || fail "no ProductIcon for the installed-programs list"
cmp -s "$(wine winepath -u "$icon" </dev/null 2>/dev/null)" "$source/src/windows/pictures/kavelin.ico" ||
  fail "the list's icon $icon is not kavelin.ico"

# The site's own settings, and one start of the installed program.
"$source/tools/make-demo" "$installed/kavelin.exe" "$work/demo"
cp "$work/demo/kavelin.ini" "$installed/kavelin.ini"
status=0
timeout 60 wine "$installed/kavelin.exe" >"$work/out.txt" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with $status: $(cat "$work/out.txt")"
tr -d '\r' <"$work/out.txt" | grep -qx 'ok.' || fail "no ok. from the installed program"
# As a login script starts it with the installed path (LIESMICH): start
# needs the "" for a title, else it takes the quoted path for one.
printf '@start "" /wait "C:\\Program Files\\Kavelin\\kavelin.exe" --no-window\r\n@echo Rueckgabewert %%ERRORLEVEL%%\r\n' \
  >"$work/login.cmd"
rm "$work/demo/local/text/config.sup"
wine cmd /c "$(winpath "$work/login.cmd")" </dev/null >"$work/login.txt" 2>&1 || true
tr -d '\r' <"$work/login.txt" | grep -qx 'Rueckgabewert 0' || fail "start \"\" /wait: $(cat "$work/login.txt")"
cmp -s "$work/demo/server/config.sup" "$work/demo/local/text/config.sup" || fail "start \"\" /wait did not run the start"
cmp -s "$work/demo/server/config.pro" "$work/demo/local/text/config.pro" || fail "config.pro not copied"

# AUTOSTART=1 without SETTINGS= would start every login on the sample
# file's paths: refused, and nothing changes.
! msiexec /i "$(winpath "$next")" /qn AUTOSTART=1 || fail "AUTOSTART=1 without SETTINGS= was installed"
[ "$(listed_versions)" = "$version" ] || fail "the refused install changed the list: '$(listed_versions)'"
[ ! -e "$startup" ] || fail "the refused install made a Startup shortcut"

# The newer version replaces the older one and leaves the site's settings;
# with AUTOSTART=1 SETTINGS=... LOG=... it starts at every login with a
# central kavelin.ini (here a second site's) and a log file a machine.
"$source/tools/make-demo" "$installed/kavelin.exe" "$work/central"
central_ini=$(winpath "$work/central/kavelin.ini")
mkdir "$work/logs"
central_log="$(winpath "$work/logs")\%COMPUTERNAME%.log"
computer=$(wine cmd /c 'echo %COMPUTERNAME%' </dev/null 2>/dev/null | tr -d '\r\n')
# What the program would refuse at every login is refused by the install,
# and nothing changes: a value that is no number of seconds, and a path
# that ends in \ (a folder, whose \" would take the options after it).
for bad in TIMEOUT=abc TROUBLECLOSE=-1 EVENTLOG=yes "LOG=$(winpath "$work/logs")\\"; do
  ! msiexec /i "$(winpath "$next")" /qn AUTOSTART=1 "SETTINGS=$central_ini" "$bad" || fail "$bad was installed"
  [ "$(listed_versions)" = "$version" ] || fail "the refused $bad changed the list: '$(listed_versions)'"
done
[ ! -e "$startup" ] || fail "a refused install made a Startup shortcut"
# As LIESMICH has it: from a .cmd file, %%COMPUTERNAME%% stays for the
# program to expand at each start, and start "" /wait gives msiexec's status.
printf '@start "" /wait msiexec /i "%s" /qn AUTOSTART=1 "SETTINGS=%s" "LOG=%s" TIMEOUT=45 TROUBLECLOSE=60 EVENTLOG=ALL\r\n@echo Rueckgabewert %%ERRORLEVEL%%\r\n' \
  "$(winpath "$next")" "$central_ini" "${central_log//%/%%}" >"$work/upgrade.cmd"
wine cmd /c "$(winpath "$work/upgrade.cmd")" </dev/null >"$work/msiexec.txt" 2>&1 || true
tr -d '\r' <"$work/msiexec.txt" | grep -qx 'Rueckgabewert 0' || fail "upgrade failed: $(cat "$work/msiexec.txt")"
[ "$(listed_versions)" = "$next_version" ] || fail "after the upgrade the list shows '$(listed_versions)'"
cmp -s "$work/demo/kavelin.ini" "$installed/kavelin.ini" || fail "the upgrade replaced the site's kavelin.ini"
[ -f "$installed/kavelin.exe" ] || fail "no program after the upgrade"
[ -f "$startup" ] || fail "no shortcut in the Startup folder of all users"
arguments() { strings -el "$startup" | grep -o -- '--.*'; }
shortcut_passes() {
  [ "$(arguments)" = "--ini=\"$central_ini\" --log=\"$central_log\" --timeout=45 --trouble-close=60 --event-log=all" ]
}
shortcut_passes || fail "the shortcut does not pass the options: $(arguments)"
# As a login starts it: through the shell, which does not wait for a link's
# program; the run is waited for here, and the program's end.
wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\StartUp\Kavelin.lnk' </dev/null >/dev/null 2>&1 ||
  fail "the Startup shortcut could not be started"
for _ in $(seq 120); do
  if cmp -s "$work/central/server/config.pro" "$work/central/local/text/config.pro" && ! pgrep -f 'Kavelin.kavelin\.exe' >/dev/null; then
    break
  fi
  sleep 0.25
done
cmp -s "$work/central/server/config.pro" "$work/central/local/text/config.pro" ||
  fail "started from the Startup folder, the program did not use $central_ini"
! pgrep -f 'Kavelin.kavelin\.exe' >/dev/null || fail "the program started from the Startup folder did not end"
tr -d '\r' <"$work/logs/$computer.log" 2>/dev/null | grep -q '\] ok\.$' ||
  fail "no log file $computer.log of the start: $(ls "$work/logs")"

# An upgrade that does not name them keeps the choice.
msiexec /i "$(winpath "$later")" /qn || fail "second upgrade failed: $(cat "$work/msiexec.txt")"
[ "$(listed_versions)" = "$later_version" ] || fail "after the second upgrade the list shows '$(listed_versions)'"
{ [ -f "$startup" ] && shortcut_passes; } || fail "the second upgrade lost the Startup shortcut or its options"
# SETTINGS=BESIDE: the (edited) kavelin.ini beside the program; the log
# stays, and NONE drops what was remembered.
msiexec /i "$(winpath "$last")" /qn AUTOSTART=1 SETTINGS=BESIDE TIMEOUT=NONE EVENTLOG=NONE ||
  fail "third upgrade failed: $(cat "$work/msiexec.txt")"
[ -f "$startup" ] || fail "SETTINGS=BESIDE made no Startup shortcut"
[ "$(arguments)" = "--log=\"$central_log\" --trouble-close=60" ] ||
  fail "SETTINGS=BESIDE TIMEOUT=NONE EVENTLOG=NONE: the shortcut passes $(arguments)"
next=$last

# Removal takes the program and leaves the site's settings.
msiexec /x "$(winpath "$next")" /qn || fail "uninstall failed: $(cat "$work/msiexec.txt")"
[ -z "$(listed_versions)" ] || fail "still listed after removal: $(listed_versions)"
[ ! -e "$installed/kavelin.exe" ] && [ ! -e "$installed/kavelin.com" ] || fail "the program left after removal"
[ ! -e "$startup" ] || fail "the Startup shortcut left after removal"
[ -z "$(event_source EventMessageFile)" ] || fail "the event log's source left after removal"
cmp -s "$work/demo/kavelin.ini" "$installed/kavelin.ini" || fail "removal took the site's kavelin.ini"
rm -rf "$installed"
echo "ok (msi)"
