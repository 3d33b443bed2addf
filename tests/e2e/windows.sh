# The program's windows as a user meets them, through xdotool and import in
# the X server of $DISPLAY. Sourced by the end-to-end scripts; shot() saves
# into $shots.

# Waits until a visible window with this title is there; prints its id.
window_of() {
  local deadline=$((SECONDS + 15)) found
  while [ "$SECONDS" -lt "$deadline" ]; do
    # A window that goes while xdotool looks through the tree ends its search
    # with an X error (BadWindow): it looks again.
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || found=
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A left click at a point of a window's client area, in its own pixels.
# Where the X window also holds a frame (Wine draws its own), the frame's
# width is what the window is wider than its client area, half on each side,
# and the title bar the rest of the extra height.
client_origin() {
  local window=$1 client_width=$2 client_height=$3 WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  local border=$(( (WIDTH - client_width) / 2 ))
  echo "$border $(( HEIGHT - client_height - border ))"
}
click() {
  local window=$1 x=$2 y=$3 left top
  read -r left top < <(client_origin "$window" "$4" "$5")
  xdotool mousemove --window "$window" $((x + left)) $((y + top)) click 1
}
# The colour of a point of a window's client area, as "r,g,b".
colour_at() {
  local window=$1 x=$2 y=$3 left top
  read -r left top < <(client_origin "$window" "$4" "$5")
  timeout 10 /usr/bin/import -window "$window" -crop "1x1+$((x + left))+$((y + top))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*srgba\{0,1\}(\([0-9]*,[0-9]*,[0-9]*\).*/\1/p'
}
main_click() { click "$1" "$2" "$3" 419 182; }
# The pixels of a part of the main window's client area, one "r g b" a line.
main_pixels() {
  local window=$1 x=$2 y=$3 width=$4 height=$5 left top
  read -r left top < <(client_origin "$window" 419 182)
  timeout 10 /usr/bin/import -window "$window" -crop "${width}x${height}+$((x + left))+$((y + top))" -depth 8 txt:- \
    2>/dev/null | sed -n 's/.*srgba\{0,1\}(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# How many pixels of the log are of the amber of the lines of trouble.
amber_in_log() { main_pixels "$1" 8 12 285 121 | awk '$1 >= 200 && $2 >= 140 && $2 <= 215 && $3 <= 90' | wc -l; }
# What the status area (over the progress bar) shows, as a digest of its pixels.
status_area() { main_pixels "$1" 8 140 285 17 | md5sum | cut -c1-12; }
# How many pixels of the status area are of its light cyan words.
cyan_in_status() { main_pixels "$1" 8 140 285 17 | awk '$1 >= 60 && $1 <= 190 && $2 >= 200 && $3 >= 200' | wc -l; }
info_click() { click "$1" "$2" "$3" 419 285; }

# A window gone meanwhile is waited for by import for ever: not here.
shot() { timeout 10 /usr/bin/import -window "$1" "$shots/$2.png" 2>/dev/null || true; }
