#!/usr/bin/env bash
# Builds the release packages into build/packages: a .deb, and an .rpm when rpmbuild is
# available (Debian's `rpm` package provides it). They are built as a distribution builds its
# packages (the package preset, build/package): with Debian's hardening flags and without the
# program's own update service, as updates come through the system's package manager.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
if ! command -v rpmbuild >/dev/null; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends rpm \
    >/dev/null 2>&1 || echo "package: rpmbuild is not available; building the .deb only"
fi

# Configures (so the package list sees whether rpmbuild is there now) and builds.
scripts/build.sh package
out=build/packages
mkdir -p "$out"
(cd build/package && cpack -B "$(realpath ../packages)")
rm -rf "$out/_CPack_Packages"
ls -1 "$out"/*.deb "$out"/*.rpm 2>/dev/null
