#!/usr/bin/env bash
# The tray as a desktop's tray host meets it: the real program under Xvfb with openbox, driven
# over D-Bus with gdbus (StatusNotifierItem + dbusmenu), window state read back with xwininfo.
#   headless-session.sh --wm -- tray_test.sh path/to/torvane
set -uo pipefail
bin=$1
passed=0
failed=0
work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check "what" command...
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1" >&2; fi
}
# Polls until the command succeeds; a bound, not a timing claim.
eventually() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
contains() { [[ "$1" == *"$2"* ]]; }

item_call() {
  gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
    --method "org.kde.StatusNotifierItem.$1" -- "${@:2}" >/dev/null
}
item_property() {
  gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}
menu_click() {  # menu_click LABEL
  local id
  id=$(gdbus call --session --dest "$item" --object-path /MenuBar \
    --method com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []' |
    grep -oP "\((\d+), \{'label': <'$1'>" | grep -oP '^\(\K\d+')
  gdbus call --session --dest "$item" --object-path /MenuBar \
    --method com.canonical.dbusmenu.Event -- "$id" clicked '<0>' 0 >/dev/null
}
property_has() { contains "$(item_property "$1")" "$2"; }
map_state() { xwininfo -id "$window" | sed -n 's/.*Map State: //p'; }
is_shown() { [ "$(map_state)" = IsViewable ]; }
# A minimized window is unmapped too: WM_STATE tells the two apart (Iconic while minimized,
# Withdrawn or gone once hidden).
is_minimized() { xprop -id "$window" WM_STATE | grep -q 'window state: Iconic'; }
is_hidden() { [ "$(map_state)" = IsUnMapped ] && ! is_minimized; }
app_window() { wmctrl -lp | awk -v pid="$app_pid" '$3 == pid { print $1; exit }'; }
alive() { kill -0 "$app_pid" 2>/dev/null; }
has_name() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames | grep -q "'$1'"
}

# --- the running program ---
"$bin" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
item="org.kde.StatusNotifierItem-$app_pid-1"
check "item is on the bus" eventually has_name "$item"
eventually [ -n "$(app_window)" ]
window=$(app_window)
check "window is shown at start" eventually is_shown

# The document tells the tray its state soon after it starts (a fresh profile: all well).
check "the document's state reaches the icon" eventually property_has IconName "'torvane-ok'"
check "and its tooltip" property_has ToolTip "'Todo en orden'"
check "left click arrives as Activate" contains "$(item_property ItemIsMenu)" "<false>"
check "menu path" contains "$(item_property Menu)" "objectpath '/MenuBar'"
check "icon pixmaps" contains "$(item_property IconPixmap)" "(32, 32, "
layout=$(gdbus call --session --dest "$item" --object-path /MenuBar \
  --method com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []')
check "menu holds the checks, then show and quit" [ "$(grep -oP "'label': <'\K[^']+" <<<"$layout" | paste -sd '|')" \
  = "Comprobar ahora|Silenciar alertas 1 h|Abrir Torvane|Salir de Torvane" ]

item_call Activate 0 0
check "left click hides the shown window" eventually is_hidden
item_call Activate 0 0
check "next left click shows it again" eventually is_shown
check "and focuses it" eventually [ "$(xdotool getactivewindow)" = "$((window))" ]

item_call SecondaryActivate 0 0
item_call ContextMenu 0 0
item_call Scroll 1 vertical
sleep 0.3
check "other pointer requests leave the window alone" is_shown

# No tray host runs here, so a hidden window could never come back: closing minimizes it.
wmctrl -i -c "$window"
check "close request without a tray host minimizes the window" eventually is_minimized
check "process keeps running after close" alive
menu_click "Abrir Torvane"
check "show brings the same window back" eventually is_shown

wmctrl -i -c "$window"
eventually is_minimized
menu_click "Salir de Torvane"
check "quit while hidden ends the process" eventually bash -c "! kill -0 $app_pid 2>/dev/null"
wait "$app_pid"
check "quit exits with status 0" [ $? -eq 0 ]
app_pid=""

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
