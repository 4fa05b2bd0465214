#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang with ASan + UBSan) and runs each for a bounded
# time, starting from the seed corpus kept in host/fuzz/corpus/<target> (and the dictionary
# host/fuzz/<target>.dict where there is one). New inputs the fuzzer finds stay in
# build/fuzz/corpus; a crash leaves its input in build/fuzz/crashes and fails.
#   scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

status=0
mkdir -p build/fuzz/crashes
for target in fuzz_asset_path fuzz_url fuzz_call_message fuzz_release_manifest fuzz_minisign; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  # A target may keep a dictionary of the tokens its format is made of.
  dict=()
  [ -f "host/fuzz/$target.dict" ] && dict=(-dict="host/fuzz/$target.dict")
  echo "== $target (${seconds} s)"
  if ! "build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
      -artifact_prefix="build/fuzz/crashes/$target-" "$corpus" "host/fuzz/corpus/$target" \
      2>"build/fuzz/$target.log"; then
    tail -n 40 "build/fuzz/$target.log"
    status=1
  fi
  grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs)' "build/fuzz/$target.log" | tail -n1 || true
done
[ $status = 0 ] && echo "fuzz: no crash" || echo "fuzz: crashes in build/fuzz/crashes"
exit $status
