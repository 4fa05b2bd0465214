#!/usr/bin/env bash
# Runs bench/wal_growth.mjs in a private desktop session. As root it gets network and mount
# namespaces of its own first, as a real-window shard does, so the mock providers' fixed ports
# meet no demo or test run of the same machine.
#   bench/wal_growth.sh <test-build dir> <demo-build dir> [minutes=60]
set -euo pipefail
cd "$(dirname "$0")/.."
app_dir=$(realpath "$1") demo_dir=$(realpath "$2") minutes=${3:-60}
run=(host/tests/support/headless-session.sh --wm --keyring --
  node bench/wal_growth.mjs "$app_dir/torvane" "$demo_dir/torvane" "$minutes")

if [ -n "${TORVANE_WAL_BENCH_NS:-}" ]; then
  ip link set lo up
  if [ -d /var/lib/xkb ]; then mount -t tmpfs -o mode=755 tmpfs /var/lib/xkb; fi
  mkdir -p -m 1777 /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  exec "${run[@]}"
fi
if [ "$(id -u)" -eq 0 ] && unshare --net --mount true 2>/dev/null; then
  TORVANE_WAL_BENCH_NS=1 exec unshare --net --mount --fork "$0" "$@"
fi
exec "${run[@]}"
