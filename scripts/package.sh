#!/usr/bin/env bash
# Builds the release packages into build/packages: a .deb, and an .rpm when rpmbuild is
# available (Debian's `rpm` package provides it). Each package records its kind for the updater.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
if ! command -v rpmbuild >/dev/null; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends rpm \
    >/dev/null 2>&1 || echo "package: rpmbuild is not available; building the .deb only"
fi

# Configures (so the package list sees whether rpmbuild is there now) and builds.
scripts/build.sh default
out=build/packages
mkdir -p "$out"
(cd build/default && cpack -B "$(realpath ../packages)")
rm -rf "$out/_CPack_Packages"
ls -1 "$out"/*.deb "$out"/*.rpm 2>/dev/null
