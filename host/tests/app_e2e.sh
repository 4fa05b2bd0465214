#!/usr/bin/env bash
# End to end through the real host: start-up, window hints, asset table, bridge texts, the view
# kept on the document, link interception, restart and local storage across it.
# Runs inside headless-session.sh --wm (private display, bus and XDG dirs).
#   app_e2e.sh <host binary embedding host/tests/e2e_document>
set -euo pipefail
app=$1
reports="$XDG_RUNTIME_DIR/opened-urls"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The desktop's default handler for web addresses records them instead of opening a browser.
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
cat >"$XDG_RUNTIME_DIR/record-url" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>"$reports"
SCRIPT
chmod +x "$XDG_RUNTIME_DIR/record-url"
cat >"$XDG_DATA_HOME/applications/record-url.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Record URL
Exec=$XDG_RUNTIME_DIR/record-url %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
DESKTOP
printf '[Default Applications]\nx-scheme-handler/http=record-url.desktop\nx-scheme-handler/https=record-url.desktop\n' \
  >"$XDG_CONFIG_HOME/mimeapps.list"
touch "$reports"

# A setup hook that fails stops start-up: its text on standard error, status 101.
# Without a session bus the tray cannot be made. The missing bus is in a folder of the session's
# own: WebKit's sandbox binds the bus socket's folder into the one of its D-Bus proxy, and bwrap
# run as root makes its mount points in whatever folder it was given, "/" for /nonexistent. It
# left an empty /.flatpak-info on the machine there, after which WebKit and GTK took every
# program for a Flatpak app: no sandbox, and no _NET_WM_PID on any window.
status=0
DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/no-such-bus" "$app" 2>"$XDG_RUNTIME_DIR/setup.log" || status=$?
[ $status = 101 ] || fail "setup failure ended with status $status"
grep -q '^Failed to setup app: error encountered during setup hook: ' "$XDG_RUNTIME_DIR/setup.log" ||
  fail "setup failure text: $(cat "$XDG_RUNTIME_DIR/setup.log")"

# The program runs from a copy of its own, so the test can put a new file in its place as an
# update does; the restart must run that new file.
installed="$XDG_RUNTIME_DIR/torvane"
cp "$app" "$installed"

# Started with standard input closed: the host reopens it on /dev/null before anything else
# can take the descriptor.
"$installed" <&- >"$XDG_RUNTIME_DIR/app.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT


# Waits for the n-th report of the test document and prints it as JSON.
report() {
  local n=$1
  for _ in $(seq 600); do
    local line
    line=$(grep '^https://report.invalid/?' "$reports" | sed -n "${n}p")
    if [ -n "$line" ]; then
      node -e 'console.log(decodeURIComponent(process.argv[1].split("?")[1]))' "$line"
      return
    fi
    kill -0 $pid 2>/dev/null || { cat "$XDG_RUNTIME_DIR/app.log" >&2; fail "host exited early"; }
    sleep 0.1
  done
  cat "$XDG_RUNTIME_DIR/app.log" >&2
  fail "no report $n from the document"
}
# xdotool ends with an X error when a window it is looking at closes meanwhile (start-up makes
# and drops a few), so a search that finds nothing is tried again.
main_window() {
  local id
  for _ in $(seq 50); do
    id=$(timeout 30 xdotool search --sync --onlyvisible --name '^Torvane$' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no visible window titled Torvane"
}
field() { node -e 'const v = JSON.parse(process.argv[1])[process.argv[2]]; console.log(typeof v === "string" ? v : JSON.stringify(v))' "$1" "$2"; }
expect() { [ "$(field "$1" "$2")" = "$3" ] || fail "$2: expected '$3', got '$(field "$1" "$2")'"; }

# The window: 1200 x 800 wherever the window manager put it, with the size limits as hints.
window=$(main_window)
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 900 by 600' <<<"$hints" || fail "minimum size hint: $hints"
grep -q 'program specified maximum size: 1600 by 1200' <<<"$hints" || fail "maximum size hint: $hints"
geometry=$(xwininfo -id "$window")
grep -q 'Width: 1200' <<<"$geometry" && grep -q 'Height: 800' <<<"$geometry" || fail "size: $geometry"

# The "update", once the program runs (its window is up): a new file renamed over the running
# one. It notes that it ran, then starts the real host again.
cat >"$installed.new" <<SCRIPT
#!/bin/sh
echo updated >"$XDG_RUNTIME_DIR/new-program-ran"
exec "$app" "\$@"
SCRIPT
chmod +x "$installed.new"
mv "$installed.new" "$installed"

first=$(report 1)
[ "$(readlink /proc/$pid/fd/0)" = /dev/null ] || fail "standard input is $(readlink /proc/$pid/fd/0)"
expect "$first" href "torvane://localhost/index.html"
expect "$first" origin "torvane://localhost"
expect "$first" stored null
expect "$first" inlineScriptRan false
expect "$first" bridgeFrozen true
expect "$first" unknownCommand "Command no_such_command not found"
expect "$first" notAllowedUrl "url not allowed on the configured scope: https://example.org/data"
expect "$first" openerScope "Not allowed to open url file:///etc/passwd"
[ "$(field "$first" directFetch)" != resolved ] || fail "the document reached the network directly"
expect "$first" popup denied
expect "$first" battery '{"calls":31,"unsettled":[],"unclear":[],"alive":"Command no_such_command not found"}'
expect "$first" oversizedCall "invalid call message: larger than 8 MiB"
expect "$first" geolocation denied
expect "$first" afterNavigation "torvane://localhost/index.html"
expect "$first" intercepted \
  '{"blank":true,"mailto":true,"ctrl":true,"shift":true,"plain":false,"alt":false,"meta":false,"middle":false,"ftp":false}'
# The _blank links went to the desktop's browser. A navigation the script started on its own
# was refused without starting the browser: only a user's click may do that. (A script's own
# window.open without a click is blocked by the view before the host is asked.)
for url in https://example.org/linked https://example.org/blank \
  https://example.org/ctrl https://example.org/shift; do
  grep -qxF "$url" "$reports" || fail "$url was not handed to the opener"
done
for url in https://example.org/elsewhere https://example.org/plain https://example.org/alt \
  https://example.org/meta https://example.org/middle; do
  grep -qxF "$url" "$reports" && fail "$url was handed to the opener"
done

# The file the script offered without a user's gesture was refused: nothing reached the download
# folder (the probe waited two seconds after offering it, before it reported).
[ ! -e "$HOME/Downloads/workflow-e2e.json" ] || fail "a download no gesture started was saved"
# The document asked for a restart: the same process image starts again and finds its storage.
second=$(report 2)
expect "$second" stored survives-restart
expect "$second" href "torvane://localhost/index.html"
kill -0 $pid || fail "host gone after restart"
[ -f "$XDG_RUNTIME_DIR/new-program-ran" ] || fail "restart ran the old program image, not the file now installed"

# A real click on a plain web link in the document (it covers the window) opens the browser.
window=$(main_window)
xdotool mousemove --window "$window" 600 400 click 1
for _ in $(seq 100); do grep -qxF https://example.org/clicked "$reports" && break; sleep 0.1; done
grep -qxF https://example.org/clicked "$reports" || fail "a link the user clicked did not open the browser"
echo "PASS"
