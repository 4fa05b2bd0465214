#!/usr/bin/env bash
# Runs the benchmarks against one build (default: build/default) in a private headless session.
# Every figure comes with a baseline measured in the same run, and the ratio between them.
#   scripts/bench.sh [build-dir] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
rounds=${2:-5}
session=host/tests/support/headless-session.sh

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== start-up to first paint, and memory (median of $rounds alternating rounds)"
# Each round starts from a fresh profile: the first start of the program is the one users wait on.
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for _ in $(seq "$rounds"); do
  for program in baseline_webview_bench torvane; do
    line=$("$session" --keyring -- "$build/first_paint_bench" "$build/$program" 2>/dev/null | tail -n1)
    echo "$program $line" >>"$results"
  done
done
pick() { grep "^$1 " "$results" | sed -E "s/.*$2=([0-9.]+).*/\1/" | median; }
paint=$(pick torvane first_paint_ms) paint_base=$(pick baseline_webview_bench first_paint_ms)
pss=$(pick torvane pss_kib) pss_base=$(pick baseline_webview_bench pss_kib)
awk -v a="$paint" -v b="$paint_base" 'BEGIN { printf "first paint: torvane %.0f ms, bare web view %.0f ms, ratio %.2f\n", a, b, a / b }'
awk -v a="$pss" -v b="$pss_base" 'BEGIN { printf "memory (PSS, all processes): torvane %.1f MiB, bare web view %.1f MiB, ratio %.2f\n", a / 1024, b / 1024, a / b }'

echo "== bridge round trip"
"$session" -- "$build/bridge_roundtrip_bench" 2000 2>/dev/null | grep '^bridge' 

if [ -x "$build/proxy_overhead_bench" ]; then
  echo "== HTTP proxy overhead"
  "$build/proxy_overhead_bench"
fi

echo "== size"
stripped=$(mktemp)
strip -o "$stripped" "$build/torvane"
awk -v bytes="$(stat -c %s "$stripped")" 'BEGIN { printf "torvane stripped: %.2f MiB\n", bytes / 1048576 }'
rm -f "$stripped"
