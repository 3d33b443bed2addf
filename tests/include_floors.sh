#!/bin/sh
# The floors of src/: platform (the system's calls), then copy (the copy
# and the server's files: what is read ahead, the backup, the retries),
# then settings and filefacts (side by side), then run, then windows. No
# file includes one of a floor above its own, or of the floor beside it.
cd "$1/src" || exit 1
status=0
check() {
  floor=$1
  shift
  for other in "$@"; do
    found=$(grep -rl "#include \"$other/" "$floor")
    if [ -n "$found" ]; then
      echo "$found: $floor includes $other"
      status=1
    fi
  done
}
check platform copy settings filefacts run windows
check copy settings filefacts run windows
check settings filefacts run windows
check filefacts settings run windows
check run windows
exit $status
