#!/usr/bin/env bash
# Runs the demo build against the local mock providers, so the dashboard fills with believable
# data without any provider account. The keychain, the session bus and the profile (local
# storage, caches) are throw-away: nothing of the user's own Torvane or keyring is touched.
#   scripts/demo.sh [binary]   (default: build/demo/torvane, which `make demo` builds)
# On a desktop the window opens on the user's display; without one it runs under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bin="${1:-$root/build/demo/torvane}"
providers=(vercel render resend koyeb github)

if [ ! -x "$bin" ]; then
  echo "demo: $bin is missing; 'make demo' builds it first" >&2
  exit 1
fi

# Step 1: a private session bus (for the keyring and the tray), on the user's display if any.
if [ -z "${TORVANE_DEMO_SESSION:-}" ]; then
  export TORVANE_DEMO_SESSION=1
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec dbus-run-session -- "$0" "$@"
  fi
  echo "demo: no display; running under a private Xvfb (nothing will be visible)" >&2
  exec host/tests/support/headless-session.sh -- "$0" "$@"
fi

# Step 2, inside that bus: throw-away profile, unlocked keyring with demo tokens, mocks, app.
tmp=$(mktemp -d)
mock_pid=""
cleanup() {
  [ -n "$mock_pid" ] && kill "$mock_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"

eval "$(printf 'torvane-demo' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
for p in "${providers[@]}"; do
  printf 'demo-%s-token' "$p" |
    secret-tool store --label="Torvane demo token ($p)" \
      service Torvane username "$p" target default application torvane-vault
done

node tools/mock-providers/server.mjs &
mock_pid=$!
ports=$(node -e 'const o=require("./config/origins.demo.json"); console.log(Object.values(o).map(u=>new URL(u).port).join(" "))')
for port in $ports; do
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    kill -0 "$mock_pid" 2>/dev/null || { echo "demo: the mock providers did not start (ports $ports in use?)" >&2; exit 1; }
    sleep 0.1
  done
done

# The private bus keeps the demo keyring apart from the user's, but the desktop's tray lives on
# the user's bus, so the tray icon may not show: Ctrl-C here ends the demo as well.
echo "demo: Torvane is running against the mock providers; press Ctrl-C here to end it." >&2
"$bin"
