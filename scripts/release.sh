#!/usr/bin/env bash
# Publishes a release package into a folder that a web server serves: copies the package there,
# signs it with minisign and writes (or extends) the release manifest latest.json, so several
# package kinds of one version share one manifest.
#   scripts/release.sh [--notes TEXT] [--version X.Y.Z] [--kind KIND] PACKAGE SECRET_KEY BASE_URL OUT_DIR
# BASE_URL is the https address under which OUT_DIR is served. The kind follows the file name
# (.deb, .rpm, .AppImage) unless given; a package of any other kind is listed as the generic
# "linux-<arch>" entry. The matching public key (Base64 of the whole .pub file) goes into the
# updater settings: base64 -w0 KEY.pub
set -euo pipefail

notes=""
version=""
kind=""
while [ $# -gt 4 ]; do
  case "$1" in
    --notes) notes=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --kind) kind=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 4 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
package=$1 secret_key=$2 base_url=${3%/} out=$4
case "$base_url" in https://*) ;; *) echo "release: BASE_URL must be https" >&2; exit 2 ;; esac

if [ -z "$version" ]; then
  version=$(sed -n 's/^project(torvane VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
fi
if [ -z "$kind" ]; then
  case "$package" in
    *.deb) kind=deb ;;
    *.rpm) kind=rpm ;;
    *.AppImage | *.appimage) kind=appimage ;;
  esac
fi
arch=$(uname -m)
key="linux-$arch${kind:+-$kind}"

mkdir -p "$out"
name=$(basename "$package")
cp "$package" "$out/$name"
minisign -S -s "$secret_key" -m "$out/$name" -t "timestamp:$(date +%s)	file:$name	version:$version" >/dev/null
signature=$(base64 -w0 "$out/$name.minisig")

node - "$out/latest.json" "$version" "$notes" "$key" "$base_url/$name" "$signature" <<'NODE'
const fs = require("node:fs");
const [file, version, notes, key, url, signature] = process.argv.slice(2);
let manifest = { version, pub_date: new Date().toISOString().replace(/\.\d+Z$/, "Z"), platforms: {} };
if (fs.existsSync(file)) {
  const old = JSON.parse(fs.readFileSync(file, "utf8"));
  if (old.version === version) manifest = { ...old, platforms: { ...old.platforms } };
}
if (notes) manifest.notes = notes;
manifest.platforms[key] = { url, signature };
fs.writeFileSync(file, JSON.stringify(manifest, null, 2) + "\n");
NODE
echo "release: $key $version -> $out/latest.json"
