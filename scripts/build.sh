#!/usr/bin/env bash
# Builds one flavour (a CMake preset: default or demo); the document is built by CMake too.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
