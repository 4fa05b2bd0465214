#!/usr/bin/env bash
# Runs the real-window journeys: node's test runner on ui/e2e-app/*.test.mjs inside a private
# desktop session (display, bus, unlocked throw-away keyring, temporary XDG dirs). As root it
# also takes a network namespace of its own, so the mock providers' fixed ports cannot meet a
# demo or another run on this machine and nothing can leave loopback.
#   ui/e2e-app/run.sh [node --test options]   (the binary: build/e2e-app/torvane)
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ -z "${TORVANE_E2E_APP_NET:-}" ]; then
  export TORVANE_E2E_APP_NET=shared
  if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    TORVANE_E2E_APP_NET=private exec unshare --net -- "$0" "$@"
  fi
fi
if [ "$TORVANE_E2E_APP_NET" = private ]; then
  ip link set lo up
fi

exec host/tests/support/headless-session.sh --wm --keyring -- \
  node --test --test-concurrency=1 "$@" ui/e2e-app/*.test.mjs
