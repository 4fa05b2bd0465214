#!/usr/bin/env bash
# Starts the app on this desktop. Without a display (a bare server, CI) it starts a private
# Xvfb so the window still exists; without a session bus it starts one for the keychain and tray.
set -euo pipefail
bin=$1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-app: no display; starting a private Xvfb on :77" >&2
  Xvfb :77 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null' EXIT
  export DISPLAY=:77
  sleep 1
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- "$bin"
fi
"$bin"
