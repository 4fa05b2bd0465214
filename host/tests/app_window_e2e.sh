#!/usr/bin/env bash
# The program's start and its window's manners, through the real program: --version and --help
# without a display; the dark title bar; a maximized window that fills the screen and gives its
# size back; size, position and the maximized state kept across starts; --hidden; the web
# content sandbox where bubblewrap can make one, and the program still working, with one line
# said, where user namespaces are refused.
# Runs inside headless-session.sh --wm --keyring (private display, bus and XDG dirs).
#   app_window_e2e.sh <torvane binary> <project version>
set -euo pipefail
app=$1
version=$2
log="$XDG_RUNTIME_DIR/app.log"
state="$XDG_CONFIG_HOME/torvane/window-state.json"
no_sandbox_line='^torvane: web content runs without its sandbox'
pid=
fail() {
  echo "FAIL: $*" >&2
  [ -s "$log" ] && grep -v '^dbus-daemon' "$log" >&2
  exit 1
}
stop() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}
trap stop EXIT
start() {
  "$@" >"$log" 2>&1 &
  pid=$!
}

# A plain user for whom the kernel refuses new user namespaces, as on systems that turn them off:
# a user namespace that admits no further one inside it.
without_user_namespaces() {
  unshare --user --map-root-user sh -c \
    'echo 1 >/proc/sys/user/max_user_namespaces && exec unshare --user --map-user=1000 --map-group=1000 "$@"' \
    sh "$@"
}

# Whether bubblewrap can make the namespaces of a web content sandbox here (as root in a
# container it may not).
bwrap_works() { bwrap --unshare-net --unshare-ipc --unshare-uts --ro-bind / / -- /bin/true 2>/dev/null; }
# Root goes without the sandbox wherever bwrap works (see web_sandbox.hpp).
sandbox_expected() { [ "$(id -u)" != 0 ] && bwrap_works; }

# The visible main window, once there is one.
window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name '^Torvane$' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "no visible window titled Torvane"
}
size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
place() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'; }
screen_width() { xwininfo -root | awk '/Width:/ {print $2}'; }
hints() { xprop -id "$1" WM_NORMAL_HINTS; }
maximized() { xprop -id "$1" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ'; }
wait_for() {
  local what=$1
  shift
  for _ in $(seq 100); do "$@" && return; sleep 0.1; done
  fail "$what"
}
size_is() { [ "$(size "$1")" = "$2" ]; }
state_has() { grep -q "$1" "$state" 2>/dev/null; }
# The document's background (#0e141a) at the window's left edge. Where the web view has drawn
# nothing, GTK's dark window background (#353535) shows instead.
drawn() {
  local pixel
  pixel=$(import -window "$1" -crop 1x1+20+400 -depth 8 txt:- 2>/dev/null | grep -o 'srgb([0-9,]*)' || true)
  [ -n "$pixel" ] && node -e 'process.exit(process.argv[1].match(/\d+/g).every((c) => c < 40) ? 0 : 1)' "$pixel"
}
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}
web_process() {
  local p
  for p in $(descendants "$pid"); do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = WebKitWebProces ] && { echo "$p"; return; }
  done
  return 0
}
fills_width() { [ "$(size "$1" | cut -dx -f1)" = "$(screen_width)" ]; }
hint_has() { grep -q "$2" <<<"$(hints "$1")"; }

# --- Questions a shell or a package tool asks, answered without a display ---
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" --version) || fail "--version failed"
[ "$out" = "Torvane $version" ] || fail "--version said '$out'"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" --help) || fail "--help failed"
grep -q -- '--hidden' <<<"$out" || fail "--help: $out"
status=0
env -u DISPLAY "$app" --bogus 2>"$log" || status=$?
[ $status = 2 ] && grep -q "unknown option '--bogus'" "$log" || fail "--bogus ended with $status"

# --- First start: the window record's size and limits, a dark title bar, the document drawn ---
start "$app"
w=$(window)
wait_for "document not drawn" drawn "$w"
[ "$(size "$w")" = 1200x800 ] || fail "first size $(size "$w")"
hint_has "$w" 'program specified minimum size: 900 by 600' || fail "min: $(hints "$w")"
hint_has "$w" 'program specified maximum size: 1600 by 1200' || fail "max: $(hints "$w")"
[ "$(xprop -id "$w" _GTK_THEME_VARIANT)" = '_GTK_THEME_VARIANT(UTF8_STRING) = "dark"' ] ||
  fail "title bar: $(xprop -id "$w" _GTK_THEME_VARIANT)"

# The sandbox: WebKit puts the web content process in namespaces of its own. It keeps to its
# own rules inside a Flatpak (or what it takes for one) or a container, where it makes none.
check_sandbox() {
  grep -q "$no_sandbox_line" "$log" && fail "sandbox refused though bubblewrap works here"
  if [ -e /.flatpak-info ] || [ -e /run/.containerenv ]; then
    echo "note: WebKit takes this machine for a Flatpak or container and makes no sandbox of its own"
    return
  fi
  local web
  wait_for "no web content process under the program" test -n "$(web_process)"
  web=$(web_process)
  [ "$(readlink "/proc/$web/ns/net")" != "$(readlink "/proc/$pid/ns/net")" ] ||
    fail "the web content process shares the program's namespaces: no sandbox"
}
if sandbox_expected; then
  check_sandbox
else
  [ "$(grep -c "$no_sandbox_line" "$log")" = 1 ] || fail "no line about the missing sandbox"
fi

# --- Maximized, the window fills the screen; restored, it has its size and limits back ---
wmctrl -i -r "$w" -b add,maximized_vert,maximized_horz
wait_for "maximized to $(size "$w"), not the screen's width" fills_width "$w"
hint_has "$w" 'maximum size' && fail "a maximum binds the maximized window: $(hints "$w")"
wmctrl -i -r "$w" -b remove,maximized_vert,maximized_horz
wait_for "restored to $(size "$w")" size_is "$w" 1200x800
wait_for "no maximum once restored" hint_has "$w" 'maximum size: 1600 by 1200'

# --- Size and position are kept across starts ---
xdotool windowsize "$w" 1000 700 windowmove "$w" 100 80
wait_for "size not kept: $(cat "$state" 2>/dev/null)" state_has '"width":1000'
wait_for "position not kept: $(cat "$state" 2>/dev/null)" state_has '"x":'
left_at=$(place "$w")
stop
start "$app"
w=$(window)
[ "$(size "$w")" = 1000x700 ] || fail "size after a new start: $(size "$w")"
[ "$(place "$w")" = "$left_at" ] || fail "opened at $(place "$w"), left at $left_at"

# --- and so is the maximized state, over the size it returns to ---
wmctrl -i -r "$w" -b add,maximized_vert,maximized_horz
wait_for "maximized state not kept: $(cat "$state")" state_has '"maximized":true'
stop
start "$app"
w=$(window)
wait_for "not maximized after a new start" maximized "$w"
wait_for "maximized after a new start to $(size "$w")" fills_width "$w"
wmctrl -i -r "$w" -b remove,maximized_vert,maximized_horz
wait_for "restored to $(size "$w") after a new start" size_is "$w" 1000x700
stop

# --- --hidden: the program runs with its document loading, its window unmapped, until it is
# clear that no tray shows its icon ---
start "$app" --hidden
for _ in $(seq 300); do
  hidden=$(xdotool search --name '^Torvane$' 2>/dev/null | head -n1 || true)
  [ -n "$hidden" ] && [ -n "$(web_process)" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended with --hidden"
  sleep 0.1
done
[ -n "$hidden" ] && [ -n "$(web_process)" ] || fail "--hidden: no window or web process made"
xwininfo -id "$hidden" | grep -q 'Map State: IsUnMapped' || fail "--hidden showed the window"
# No tray host runs here, so the icon never makes it into a tray: the window shows after all.
window >/dev/null
stop

# --- As root the sandbox needs no user namespace; as a plain user, as people run it, bwrap makes
# the sandbox in user namespaces ---
if [ "$(id -u)" = 0 ] && bwrap_works && unshare --user --map-user=1000 --map-group=1000 true 2>/dev/null; then
  start unshare --user --map-user=1000 --map-group=1000 "$app"
  w=$(window)
  wait_for "document not drawn for a plain user" drawn "$w"
  check_sandbox
  stop
fi

# --- Where user namespaces are refused, the program says so once and works without the sandbox ---
if without_user_namespaces true 2>/dev/null; then
  start without_user_namespaces "$app"
  w=$(window)
  wait_for "document not drawn without the sandbox" drawn "$w"
  [ "$(grep -c "$no_sandbox_line" "$log")" = 1 ] || fail "expected one line about the sandbox"
  stop
else
  echo "note: user namespaces cannot be shut off here; the first start showed the fallback"
fi
echo PASS
