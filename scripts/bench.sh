#!/usr/bin/env bash
# Runs the benchmarks against one build (default: build/default) in a private headless session.
# Every figure comes with a baseline measured in the same run, and the ratio between them.
#   scripts/bench.sh [build-dir] [rounds]
# The returning user's figures need the demo and test builds (`make demo`, `scripts/build.sh
# e2e-app`); the dashboard polls the mock providers for five spans of 60 s (idle CPU: their
# median, each span beside it) and 10 min (growth). BENCH_QUICK=1 shortens those to three spans
# of 20 s and 2 min; BENCH_HOUR=1 watches memory for an hour
# instead, the first 10 minutes counted as warm-up (the dashboard and the bare view each take
# that hour, one after the other).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
rounds=${2:-5}
demo=$(realpath -m build/demo)
session=host/tests/support/headless-session.sh
idle_seconds=60 idle_spans=5 growth_seconds=600 warmup_seconds=0
[ "${BENCH_QUICK:-}" = 1 ] && idle_seconds=20 idle_spans=3 growth_seconds=120
[ "${BENCH_HOUR:-}" = 1 ] && growth_seconds=3600 warmup_seconds=600

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
results=$(mktemp)
trap 'rm -f "$results"' EXIT
# One run of first_paint_bench under its own private display, recorded under a label.
measure() {
  local label=$1
  shift
  local line
  line=$("$session" --keyring -- "$build/first_paint_bench" "$@" 2>/dev/null | tail -n1)
  echo "$label $line" >>"$results"
}
pick() { grep "^$1 " "$results" | grep -o "$2=[-0-9.]*" | cut -d= -f2 | median; }
compare() {  # compare <what> <unit> <key> <label> <baseline-label> [scale]
  local a b
  a=$(pick "$4" "$3") b=$(pick "$5" "$3")
  awk -v w="$1" -v u="$2" -v a="$a" -v b="$b" -v s="${6:-1}" -v l="$4" -v bl="$5" \
    'BEGIN { printf "%s: %s %.*f %s, %s %.*f %s, ratio %.2f\n", w, l, (s == 1 ? 0 : 1), a / s, u, bl, (s == 1 ? 0 : 1), b / s, u, (b ? a / b : 0) }'
}

# The steady dashboard's figure beside the bare view's, without a ratio: idle figures sit near zero.
beside() {  # beside <what> <key>
  awk -v w="$1" -v a="$(pick steady "$2")" -v b="$(pick steady-bare "$2")" \
    'BEGIN { printf "%s: dashboard %.2f, bare web view %.2f\n", w, a, b }'
}

# The baseline page weighs what the document's code does.
script_kib=$(( $(cat "$build"/ui-dist/assets/*.js 2>/dev/null | wc -c) / 1024 ))
baseline=("$build/baseline_webview_bench" "--script-kib=$script_kib")

echo "== start-up and memory, fresh profile: onboarding vs a bare web view (median of $rounds alternating rounds)"
for _ in $(seq "$rounds"); do
  measure bare "${baseline[@]}"
  measure torvane "$build/torvane"
done
compare "first paint" ms first_paint_ms torvane bare
compare "first content frame" ms first_content_ms torvane bare
compare "memory (PSS, all processes)" MiB pss_kib torvane bare 1024
echo "chromium $(node bench/chromium_memory.mjs 3)" >>"$results"
compare "memory (PSS, all processes) against Debian's headless chromium on the same document" MiB pss_kib torvane chromium 1024

echo "== WebKit settings on the bare web view (median of $rounds rounds each)"
# Each variant against the defaults measured in the same rounds, not in the start-up rounds above.
for _ in $(seq "$rounds"); do
  measure defaults "${baseline[@]}"
  measure sandbox "${baseline[@]}" --sandbox
  measure viewer-cache "${baseline[@]}" --cache-model=viewer
  measure no-acceleration "${baseline[@]}" --acceleration=never
  measure always-acceleration "${baseline[@]}" --acceleration=always
done
for variant in sandbox viewer-cache no-acceleration always-acceleration; do
  compare "  first content frame" ms first_content_ms "$variant" defaults
  compare "  memory (PSS)" MiB pss_kib "$variant" defaults 1024
done
# WebKit reads the web process's whole smaps every 30 s to check its memory use; the host asks
# for a check every 300 s. One idle span each, long enough to hold two of the default checks.
idle_pair=(--settle-seconds=3 --idle-seconds=65)
line=$("$session" --keyring -- "$build/first_paint_bench" "${idle_pair[@]}" "${baseline[@]}" 2>/dev/null | tail -n1)
echo "idle-defaults $line" >>"$results"
line=$("$session" --keyring -- "$build/first_paint_bench" "${idle_pair[@]}" "${baseline[@]}" --memory-check-seconds=300 2>/dev/null | tail -n1)
echo "idle-memory-check $line" >>"$results"
awk -v a="$(pick idle-memory-check idle_cpu_pct)" -v b="$(pick idle-defaults idle_cpu_pct)" \
  'BEGIN { printf "  idle CPU over 65 s (%% of one core): memory check every 300 s %.2f, defaults (every 30 s) %.2f\n", a, b }'

# The mock providers listen on fixed ports: as root, a network namespace of its own keeps a
# running demo from holding them.
net=()
[ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null && net=(unshare --net -- sh -c 'ip link set lo up && exec "$@"' sh)

if [ -x "$demo/torvane" ] && [ -x build/e2e-app/torvane ]; then
  echo "== returning user, demo build polling the mock providers, against a bare web view"
  # Idle CPU and growth are read once bounded attention animations have ended (20 s).
  steady=(--settle-seconds=20 --idle-seconds="$idle_seconds" --idle-spans="$idle_spans"
    --growth-seconds="$growth_seconds" --warmup-seconds="$warmup_seconds")
  "${net[@]}" "$session" --keyring -- node bench/returning_dashboard.mjs "$build" "$script_kib" "$rounds" -- "${steady[@]}" 2>&1 |
    grep -E '^(returning|steady)(-bare)? ' >>"$results" || true
  compare "first content frame (populated dashboard from its snapshot, median of $rounds)" ms first_content_ms returning returning-bare
  compare "memory (PSS, all processes, 20 s after content)" MiB pss_kib steady steady-bare 1024
  beside "idle CPU, median of $idle_spans spans of $idle_seconds s (% of one core)" idle_cpu_pct
  spans() { grep "^$1 " "$results" | grep -o 'idle_cpu_spans=[0-9.,]*' | cut -d= -f2 | paste -sd' '; }
  echo "  span by span: dashboard $(spans steady), bare web view $(spans steady-bare)"
  sed -n 's/^steady first_paint_bench: idle CPU by process: /  dashboard by process: /p' "$results"
  if [ "$warmup_seconds" -gt 0 ]; then
    beside "memory added in the first $warmup_seconds s of polling (MiB)" warmup_mib
    beside "memory growth over the next $((growth_seconds - warmup_seconds)) s (MiB/hour)" growth_mib_h
  else
    beside "memory growth over $growth_seconds s (MiB/hour)" growth_mib_h
  fi
else
  echo "== returning user polling: skipped, build/demo/torvane or build/e2e-app/torvane is missing ('make demo', 'scripts/build.sh e2e-app')"
fi

echo "== bridge round trip"
"$session" -- "$build/bridge_roundtrip_bench" 2000 2>/dev/null | grep '^bridge'

if [ -x "$build/proxy_overhead_bench" ]; then
  echo "== HTTP proxy overhead"
  "$build/proxy_overhead_bench"
fi

echo "== document in Debian's chromium: large tables and a large topology canvas"
table_rounds=3
[ "${BENCH_QUICK:-}" = 1 ] && table_rounds=1
node bench/vercel_table.mjs 1000 "$table_rounds"
node bench/mail_table.mjs 1000 "$table_rounds"
node bench/topology_canvas.mjs 200 300 3
if [ -x build/e2e-app/torvane ]; then
  echo "== the same in the real window (test build), the tables' rows held by the mock providers"
  in_window() { "${net[@]}" "$session" --wm --keyring -- node "$@" --window 2>/dev/null | grep -E '^(vercel_table|mail_table|topology_canvas)'; }
  in_window bench/vercel_table.mjs 1000 "$table_rounds"
  in_window bench/mail_table.mjs 1000 "$table_rounds"
  in_window bench/topology_canvas.mjs 200 300 3
else
  echo "the real window's tables and topology canvas: skipped, build/e2e-app/torvane is missing (scripts/build.sh e2e-app)"
fi
if [ -x build/e2e-app/torvane ]; then
  echo "== a returning user's start from a snapshot 3 hours old (test build): picture, live shell, fresh data (ms from the page's origin)"
  "${net[@]}" "$session" --wm --keyring -- node bench/start_timeline.mjs --aged-hours=3 "$rounds" 2>/dev/null |
    grep -E '^start_timeline_aged (picture_shown|shell_committed|fresh_data)_ms='
fi

echo "== size"
stripped=$(mktemp)
strip -o "$stripped" "$build/torvane"
awk -v bytes="$(stat -c %s "$stripped")" 'BEGIN { printf "torvane stripped: %.2f MiB\n", bytes / 1048576 }'
rm -f "$stripped"
