#!/usr/bin/env bash
# One program per session, through the real program under Xvfb with openbox: a second start
# brings the running window forward (from the tray-hidden state too) and ends with status 0;
# a second start with --hidden leaves a shown window as it is; without a session bus the program
# says it cannot be found by a later start.
#   headless-session.sh --wm -- instance_test.sh path/to/torvane
set -uo pipefail
bin=$1
work=$(mktemp -d)
first=""
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Polls until the command succeeds; a bound, not a timing claim.
eventually() {
  for _ in $(seq 150); do "$@" && return 0; sleep 0.1; done
  return 1
}
windows() { wmctrl -l | awk '$NF == "Torvane"' | wc -l; }
window() { wmctrl -lp | awk -v pid="$first" '$3 == pid { print $1; exit }'; }
has_window() { [ -n "$(window)" ]; }
# By the id found while it was shown: the window manager lists no hidden window.
is_shown() { [ "$(xwininfo -id "$id" | sed -n 's/.*Map State: //p')" = IsViewable ]; }
is_hidden() { ! is_shown; }
has_name() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames | grep -q "'$1'"
}
second_start() {  # second_start [args...]: its exit status, the run bounded
  timeout 60 "$bin" "$@" >>"$work/second.log" 2>&1
}

"$bin" >"$work/first.log" 2>&1 &
first=$!
eventually has_name dev.torvane.Torvane || fail "the first start never took its name on the bus"
eventually has_window || fail "no window of the first start"
id=$(window)
eventually is_shown || fail "the first window is not shown"

# Hidden in the tray (the icon's left click), then started again.
gdbus call --session --dest "org.kde.StatusNotifierItem-$first-1" --object-path /StatusNotifierItem \
  --method org.kde.StatusNotifierItem.Activate -- 0 0 >/dev/null
eventually is_hidden || fail "the icon's click did not hide the window"
second_start || fail "a second start ended with status $?: $(cat "$work/second.log")"
eventually is_shown || fail "a second start did not bring the hidden window back"
[ "$(windows)" = 1 ] || fail "$(windows) windows after a second start"

second_start --hidden || fail "a second start with --hidden ended with status $?"
is_shown || fail "a second start with --hidden hid the shown window"
[ "$(windows)" = 1 ] || fail "$(windows) windows after a second start with --hidden"
kill -0 "$first" || fail "the first start ended"

# No session bus: the program runs as it always has (its tray then fails it), saying first why a
# later start could not find it. The missing bus is in a folder of the session's own (see
# app_e2e.sh).
DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/no-such-bus" timeout 60 "$bin" 2>"$work/alone.log"
grep -q '^torvane: without a session bus a second start opens a second window: ' "$work/alone.log" ||
  fail "no word of running alone: $(cat "$work/alone.log")"
echo "passed"
