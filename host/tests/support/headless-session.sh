#!/usr/bin/env bash
# Runs a command inside a private desktop session: its own Xvfb display, its own D-Bus session
# bus and, with --keyring, an unlocked gnome-keyring with a throw-away password. Temporary XDG
# dirs keep the user's profile out of tests. Everything started here ends with the command.
#   headless-session.sh [--keyring] [--wm] -- command args...
set -euo pipefail
keyring=0
wm=0
while [ $# -gt 0 ]; do
  case "$1" in
    --keyring) keyring=1 ;;
    --wm) wm=1 ;;
    --) shift; break ;;
    *) break ;;
  esac
  shift
done

if [ -z "${TORVANE_IN_SESSION:-}" ]; then
  export TORVANE_IN_SESSION=1
  # No accessibility bus: activated by the first GTK client, it would outlive the session and
  # hold the test runner's output pipe open.
  export NO_AT_BRIDGE=1
  # The home and XDG dirs move before the bus starts: services it activates (keyring,
  # accessibility) read them when they start and must never touch the real profile.
  TORVANE_SESSION_DIR=$(mktemp -d)
  export TORVANE_SESSION_DIR
  trap 'rm -rf "$TORVANE_SESSION_DIR"' EXIT
  tmp=$TORVANE_SESSION_DIR
  export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config"
  export XDG_RUNTIME_DIR="$tmp/runtime" HOME="$tmp/home"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  status=0
  dbus-run-session -- "$0" $([ $keyring = 1 ] && echo --keyring) $([ $wm = 1 ] && echo --wm) -- "$@" ||
    status=$?
  exit $status
fi

tmp=$TORVANE_SESSION_DIR
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the fd we give it.
exec 3<> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1920x1280x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"

if [ $wm = 1 ]; then
  openbox >"$tmp/openbox.log" 2>&1 &
  pids+=($!)
  sleep 0.5
fi

if [ $keyring = 1 ]; then
  eval "$(echo -n torvane-test | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
fi

"$@"
