#!/usr/bin/env bash
# Runs the real-window journeys: node's test runner on ui/e2e-app/*.test.mjs inside a private
# desktop session (display, bus, unlocked throw-away keyring, temporary XDG dirs).
#   ui/e2e-app/run.sh [test files] [node --test options]   (the binary: build/e2e-app/torvane)
# Arguments that name test files choose them (all *.test.mjs otherwise); the others go to
# node --test. As root, every file runs as a shard of its own, up to TORVANE_E2E_APP_SHARDS
# at once: its own network namespace (the mock providers' fixed ports meet no other shard, no
# demo, and nothing leaves loopback), its own mount namespace and its own session. A shard's
# output is printed when it ends; a reporter destination that is a file is written once per
# shard, the file's name before its extension (e2e-app.tap: e2e-app.journeys.tap, ...).
# Without namespaces the files run one after the other in one session.
set -euo pipefail
cd "$(dirname "$0")/../.."

session() {
  exec host/tests/support/headless-session.sh --wm --keyring -- node --test --test-concurrency=1 "$@"
}

# One shard, inside its namespaces: the files and options are already chosen.
if [ -n "${TORVANE_E2E_APP_SHARD:-}" ]; then
  ip link set lo up
  # Each namespace has its own X sockets, so the shards' displays often share a number, and Xvfb
  # writes its compiled keymap under a name made of that number: shards starting together wrote
  # over each other's and a display failed to start. The directory is each shard's own.
  if [ -d /var/lib/xkb ]; then mount -t tmpfs -o mode=755 tmpfs /var/lib/xkb; fi
  # The sandboxed web process has a network namespace of its own, without the display's abstract
  # socket: it reaches the X server through /tmp/.X11-unix, which must be the shard's own too.
  mkdir -p -m 1777 /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  session "$@"
fi

files=()
options=()
for arg in "$@"; do
  if [[ $arg == *.mjs && -f $arg ]]; then files+=("$arg"); else options+=("$arg"); fi
done
[ ${#files[@]} -gt 0 ] || files=(ui/e2e-app/*.test.mjs)

if [ "$(id -u)" -ne 0 ] || ! unshare --net --mount true 2>/dev/null; then
  session "${options[@]}" "${files[@]}"
fi

# A shard's options: each file destination gets the shard's name before its extension.
shard_options() {
  local name=$1 option next_is_destination=0
  shift
  for option in "$@"; do
    if [ $next_is_destination = 1 ]; then
      next_is_destination=0
      option=$(shard_destination "$name" "$option")
    elif [[ $option == --test-reporter-destination=* ]]; then
      option="--test-reporter-destination=$(shard_destination "$name" "${option#*=}")"
    elif [ "$option" = --test-reporter-destination ]; then
      next_is_destination=1
    fi
    printf '%s\0' "$option"
  done
}

shard_destination() {
  local name=$1 path=$2
  case $path in
    stdout | stderr) echo "$path" ;;
    *.*) echo "${path%.*}.$name.${path##*.}" ;;
    *) echo "$path.$name" ;;
  esac
}

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# A session takes about half a core on average and more while its window draws: two cores a
# shard leave room for the bursts.
max=${TORVANE_E2E_APP_SHARDS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
declare -A shard_of=()
status=0

finish_one() {
  local pid rc=0
  wait -n -p pid || rc=$?
  local name=${shard_of[$pid]}
  unset "shard_of[$pid]"
  echo "== e2e-app shard $name (exit $rc)"
  cat "$logs/$name.log"
  [ $rc -eq 0 ] || status=1
}

for file in "${files[@]}"; do
  [ ${#shard_of[@]} -lt "$max" ] || finish_one
  name=$(basename "$file" .test.mjs)
  name=${name%.mjs}
  mapfile -d '' own < <(shard_options "$name" "${options[@]}")
  TORVANE_E2E_APP_SHARD=$name unshare --net --mount -- "$0" "${own[@]}" "$file" >"$logs/$name.log" 2>&1 &
  shard_of[$!]=$name
done
while [ ${#shard_of[@]} -gt 0 ]; do finish_one; done
exit $status
