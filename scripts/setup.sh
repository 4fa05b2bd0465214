#!/usr/bin/env bash
# Installs what building, running and testing need, and nothing twice: Debian packages first,
# then the document's npm packages from the lockfile. Safe to run as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config git ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev glib-networking libsecret-1-dev
  libdbusmenu-glib-dev nlohmann-json3-dev libbrotli-dev libsodium-dev libsqlite3-dev libgtest-dev
  xvfb xauth dbus-daemon dbus-x11 gnome-keyring libsecret-tools minisign openssl x11-utils
  xdotool wmctrl openbox imagemagick libnotify-bin chromium fonts-dejavu-core procps nodejs npm
  webkit2gtk-driver iproute2 appstream desktop-file-utils lintian python3-gi gir1.2-atspi-2.0 at-spi2-core
)

# `setup.sh fuzz` adds the compiler the fuzz targets need; nothing else uses it.
if [ "${1:-}" = fuzz ]; then APT_PACKAGES+=(clang libclang-rt-dev); fi

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${APT_PACKAGES[@]}"; do
  # npm ships with the node we already have on some machines; only ask apt when a command is missing.
  case "$p" in
    nodejs) command -v node >/dev/null && continue ;;
    npm) command -v npm >/dev/null && continue ;;
  esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

stamp=ui/node_modules/.torvane-lock
if [ ! -f "$stamp" ] || ! cmp -s ui/package-lock.json "$stamp"; then
  echo "setup: npm ci"
  (cd ui && npm ci --no-audit --no-fund)
  cp ui/package-lock.json "$stamp"
fi
