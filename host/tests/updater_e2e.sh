#!/usr/bin/env bash
# A release published locally with scripts/release.sh (signed with a fresh minisign key, served
# over https by openssl on loopback, without Content-Length) is found, downloaded, verified and
# installed over a copy of the real host binary, which then restarts into the new program.
# Runs inside headless-session.sh --wm.
#   updater_e2e.sh <host binary embedding host/tests/updater_e2e_document> <source dir>
set -euo pipefail
app=$1
source_dir=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/app.log" "$work/server.log" 2>/dev/null >&2; exit 1; }

# The installed program: a copy, so the build's binary stays as it is.
mkdir -p "$work/bin" "$work/site" "$work/keys" "$work/tls"
cp "$app" "$work/bin/torvane"
chmod 0750 "$work/bin/torvane"

# The new release: a program that records how it was started.
cat >"$work/torvane-0.2.0" <<SCRIPT
#!/bin/sh
echo "0.2.0 started as \$0" >"$work/restarted"
SCRIPT
minisign -G -W -p "$work/keys/key.pub" -s "$work/keys/key.sec" >/dev/null

# A throw-away CA and a certificate for 127.0.0.1.
(
  cd "$work/tls"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key \
    -out ca.pem -days 2 -subj "/CN=Torvane release test CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign 2>/dev/null
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key \
    -out server.csr -subj /CN=127.0.0.1 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' >server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
    -days 2 -extfile server.ext 2>/dev/null
)

# The release server: plain files over https, one connection at a time, no Content-Length.
port=
for _ in $(seq 20); do
  candidate=$((20000 + RANDOM % 20000))
  (cd "$work/site" && exec openssl s_server -quiet -WWW -accept "127.0.0.1:$candidate" \
    -cert "$work/tls/server.pem" -key "$work/tls/server.key") >"$work/server.log" 2>&1 &
  pids+=($!)
  sleep 0.5
  if kill -0 "${pids[-1]}" 2>/dev/null; then port=$candidate; break; fi
done
[ -n "$port" ] || fail "no port for the release server"

"$source_dir/scripts/release.sh" --version 0.2.0 --notes "Test release" "$work/torvane-0.2.0" \
  "$work/keys/key.sec" "https://127.0.0.1:$port" "$work/site" >/dev/null
grep -q '"linux-' "$work/site/latest.json" || fail "manifest: $(cat "$work/site/latest.json")"

cat >"$work/updater.json" <<JSON
{"manifestUrl": "https://127.0.0.1:$port/latest.json",
 "publicKey": "$(base64 -w0 "$work/keys/key.pub")",
 "caFile": "$work/tls/ca.pem"}
JSON

TORVANE_UPDATER_CONFIG="$work/updater.json" "$work/bin/torvane" >"$work/app.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do
  [ -s "$work/restarted" ] && break
  sleep 0.1
done
[ -s "$work/restarted" ] || fail "the new release never started"
[ "$(cat "$work/restarted")" = "0.2.0 started as $work/bin/torvane" ] ||
  fail "restarted: $(cat "$work/restarted")"
cmp -s "$work/bin/torvane" "$work/torvane-0.2.0" || fail "the installed file is not the release"
[ "$(stat -c %a "$work/bin/torvane")" = 750 ] || fail "mode $(stat -c %a "$work/bin/torvane")"
[ "$(ls -A "$work/bin")" = torvane ] || fail "left beside the program: $(ls -A "$work/bin")"
echo PASS
