#!/usr/bin/env bash
# The .deb as a user gets it: built by CPack from this build tree, its file list and declared
# dependencies checked, unpacked into a throw-away root, its desktop entry and metadata
# validated, and the program started through its desktop entry until its window shows.
# Runs inside headless-session.sh --wm.
#   package_test.sh <build dir>
set -euo pipefail
build=$1
work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/torvane ./usr/lib/torvane/package-kind \
  ./usr/share/applications/dev.torvane.Torvane.desktop \
  ./usr/share/metainfo/dev.torvane.Torvane.metainfo.xml \
  ./usr/share/icons/hicolor/32x32/apps/dev.torvane.Torvane.png \
  ./usr/share/icons/hicolor/128x128/apps/dev.torvane.Torvane.png \
  ./usr/share/icons/hicolor/256x256/apps/dev.torvane.Torvane.png \
  ./usr/share/icons/hicolor/scalable/apps/dev.torvane.Torvane.svg; do
  grep -qxF "$path" <<<"$contents" || fail "$path is not in the package: $contents"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libsoup-3.0-0 libsodium23 libsecret-1-0 glib-networking; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$(cat "$root/usr/lib/torvane/package-kind")" = deb ] || fail "recorded package kind"
[ -x "$root/usr/bin/torvane" ] || fail "the program is not executable"
for size in 32 128 256; do
  [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/dev.torvane.Torvane.png")" = \
    "${size}x${size}" ] || fail "icon ${size} has the wrong size"
done
desktop-file-validate "$root/usr/share/applications/dev.torvane.Torvane.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/dev.torvane.Torvane.metainfo.xml" >/dev/null ||
  fail "metainfo"

# Started the way a desktop starts it: its entry, with the unpacked root on the search paths.
PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
  gio launch "$root/usr/share/applications/dev.torvane.Torvane.desktop" >"$work/app.log" 2>&1
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Torvane$' | head -n1) ||
  { cat "$work/app.log"; fail "no window from the desktop entry"; }
app_pid=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$app_pid/exe")" = "$root/usr/bin/torvane" ] || fail "another program answered"
echo PASS
