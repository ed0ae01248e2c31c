#!/usr/bin/env bash
# Fetches the Debian source package of the physics library the game is built against (the version
# installed by scripts/install-deps.sh) and unpacks it under build/sources/, for the release-lto
# preset to build into the program as an archive: only the parts the game calls then go into the
# package, and the package carries no shared physics libraries.
#
#     scripts/fetch-ship-sources.sh [DIR]     (default build/sources)
#
# Uses apt with a private list of Debian's source archives (the machine's own package lists and
# sources stay as they are). Safe to run again: an unpacked tree is kept.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dest="${1:-$root/build/sources}"
mkdir -p "$dest"
dest="$(cd "$dest" && pwd)"

version="$(dpkg-query -W -f='${source:Version}' libbullet-dev)"
upstream="${version%-*}"
tree="$dest/bullet-$upstream"
if [ -f "$tree/src/btBulletDynamicsCommon.h" ]; then
    echo "$tree"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial"
# The same archives and suites as the machine's binary packages, as source archives.
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed -e 's/^Types: deb$/Types: deb-src/' "$file" >> "$work/src.sources"
    echo >> "$work/src.sources"
done
apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
             -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=root")
mkdir -p "$work/parts" "$work/cache"
cp "$work/src.sources" "$work/parts/debian-src.sources"
apt-get "${apt_options[@]}" -qq update >&2
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "bullet=$version" >&2)
orig="$(ls "$work"/bullet_*.orig.tar.* | head -n 1)"
mkdir -p "$work/unpacked"
tar -xf "$orig" -C "$work/unpacked"
rm -rf "$tree"
mv "$work/unpacked"/* "$tree"
echo "$tree"
