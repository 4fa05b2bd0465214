#!/usr/bin/env bash
# Builds everything and runs every suite headless: host tests (CTest), the document's room rules
# (dependency-cruiser), document unit tests (Vitest) and end-to-end tests (node's test runner
# driving Debian's chromium, then the real window of the test build through WebKitWebDriver).
# Every suite runs even when an earlier one fails; the last line sums them up as "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build/test-results"

scripts/setup.sh || exit 1
scripts/build.sh default || exit 1
scripts/build.sh e2e-app || exit 1
rm -rf "$out" && mkdir -p "$out"

status=0
echo "== host tests (ctest)"
ctest --test-dir build/default --output-on-failure --timeout 300 2>&1 | tee "$out/ctest.txt" || status=1

echo "== host core and proxy tests under ASan + UBSan"
# The pure core (bridge, assets, downloads), the proxy with its TLS server and the updater
# (manifest, minisign, download and install against a loopback TLS server); the suites that
# drive a real window stay on the plain build, where the web processes are not instrumented.
if cmake --preset asan >/dev/null && cmake --build --preset asan -j"$(nproc)" >"$out/asan-build.txt" 2>&1; then
  for suite in bridge_tests assets_tests http_tests app_tests updater_tests; do
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      "build/asan/$suite" --gtest_brief=1 --gtest_output="json:$out/asan-$suite.json" || status=1
  done
else
  tail -n 40 "$out/asan-build.txt"; status=1
fi

echo "== document typecheck"
(cd ui && npx tsc --noEmit) || status=1

echo "== document room rules"
(cd ui && npm run --silent lint:rooms) 2>&1 | tee "$out/rooms.txt" || status=1

echo "== document unit tests (vitest)"
(cd ui && npx vitest run --reporter=default --reporter=json --outputFile.json="$out/vitest.json") || status=1

echo "== end-to-end tests"
if compgen -G "ui/e2e/*.test.mjs" >/dev/null; then
  (cd ui && node --test --test-concurrency=1 \
      --test-reporter=spec --test-reporter-destination=stdout \
      --test-reporter=tap --test-reporter-destination="$out/e2e.tap" e2e/*.test.mjs) || status=1
fi

echo "== end-to-end tests in the real window (WebKitWebDriver)"
ui/e2e-app/run.sh --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$out/e2e-app.tap" || status=1

node scripts/sum-results.mjs "$out" || status=1
exit $status
