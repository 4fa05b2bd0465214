#!/usr/bin/env bash
# The .deb as a distribution would take it: built the way `make package` builds it (the package
# preset: Debian's hardening flags, no update service), accepted by lintian without an error, a
# warning or a note, its file list, declared relations and one version checked, unpacked into a
# throw-away root, its desktop entry and metadata validated, and the program started through its
# desktop entry until its window shows. Runs inside headless-session.sh --wm.
#   package_test.sh <source dir> <project version>
set -euo pipefail
source_dir=$1
version=$2
work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

build="$source_dir/build/package"
(cd "$source_dir" && scripts/build.sh package) >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "build"; }
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)

# As root lintian says so on every run; that line is no finding.
lintian --fail-on error,warning,info --info --pedantic "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }
grep -v 'running with root privileges' "$work/lintian.log" || true

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/torvane ./usr/share/applications/dev.torvane.Torvane.desktop \
  ./usr/share/metainfo/dev.torvane.Torvane.metainfo.xml \
  ./usr/share/icons/hicolor/32x32/apps/dev.torvane.Torvane.png \
  ./usr/share/icons/hicolor/128x128/apps/dev.torvane.Torvane.png \
  ./usr/share/icons/hicolor/256x256/apps/dev.torvane.Torvane.png \
  ./usr/share/icons/hicolor/scalable/apps/dev.torvane.Torvane.svg \
  ./usr/share/man/man1/torvane.1.gz ./usr/share/doc/torvane/copyright \
  ./usr/share/doc/torvane/changelog.gz; do
  grep -qxF "$path" <<<"$contents" || fail "$path is not in the package: $contents"
done
# The tray's icons for each state of the monitoring, in every size the application icon has.
for state in ok degraded down attention offline; do
  for place in 32x32/apps/torvane-$state.png 128x128/apps/torvane-$state.png \
    256x256/apps/torvane-$state.png scalable/apps/torvane-$state.svg; do
    grep -qxF "./usr/share/icons/hicolor/$place" <<<"$contents" || fail "no tray icon $place"
  done
done
# The kind of package is recorded for the update service alone, which this package lacks.
grep -q 'lib/torvane' <<<"$contents" && fail "a package without updater records its kind"

field() { dpkg-deb -f "$deb" "$1"; }
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libsoup-3.0-0 libsecret-1-0 glib-networking; do
  grep -q "$library" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Recommends)" = "gnome-keyring | keepassxc" ] || fail "Recommends: $(field Recommends)"
[ -n "$(field Homepage)" ] || fail "no Homepage"

root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/torvane"
[ -x "$program" ] || fail "the program is not executable"

# One version: the CMake project's, in the package, the program, the changelog and the metadata.
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), project $version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version)" = "Torvane $version" ] ||
  fail "the program says $("$program" --version)"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help | grep -q -- '--hidden' || fail "--help"
[ "$(zcat "$root/usr/share/doc/torvane/changelog.gz" | head -n1)" = "torvane ($version) unstable; urgency=medium" ] ||
  fail "changelog: $(zcat "$root/usr/share/doc/torvane/changelog.gz" | head -n1)"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/dev.torvane.Torvane.metainfo.xml" ||
  fail "the metadata's releases lack $version"
zcat "$root/usr/share/man/man1/torvane.1.gz" | grep -q "\"Torvane $version\"" || fail "man page version"

# Without the update service the program holds neither its commands nor the release address.
strings "$program" | grep -E 'updater\.(check|download_and_install)|latest\.json' &&
  fail "the program still carries the update service"

for size in 32 128 256; do
  [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/dev.torvane.Torvane.png")" = \
    "${size}x${size}" ] || fail "icon ${size} has the wrong size"
done
desktop-file-validate "$root/usr/share/applications/dev.torvane.Torvane.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/dev.torvane.Torvane.metainfo.xml" >/dev/null ||
  fail "metainfo"

# Started the way a desktop starts it: its entry, with the unpacked root on the search paths. The
# updater's settings file named here does not exist: a build with the update service would stop
# at start on it, this one never reads it.
PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
  TORVANE_UPDATER_CONFIG="$work/no-such-updater.json" \
  gio launch "$root/usr/share/applications/dev.torvane.Torvane.desktop" >"$work/app.log" 2>&1
timeout 60 xdotool search --sync --onlyvisible --name '^Torvane$' >/dev/null ||
  { cat "$work/app.log"; fail "no window from the desktop entry"; }
for candidate in $(pgrep -x torvane); do
  [ "$(readlink "/proc/$candidate/exe")" = "$program" ] && app_pid=$candidate
done
[ -n "$app_pid" ] || fail "the window is not the unpacked program's"
echo PASS
