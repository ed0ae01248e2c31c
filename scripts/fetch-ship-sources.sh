#!/usr/bin/env bash
# Fetches the Debian source packages of the libraries a shipped build builds itself (the versions
# installed by scripts/install-deps.sh) and unpacks them under build/sources/, for the release-lto
# preset to build:
#   - the physics library, built into the program as an archive: only the parts the game calls go
#     into the package, which carries no shared physics libraries;
#   - SQLite, built into the program from its one-file form with the features the saves never use
#     left out;
#   - SDL, built as the shared library the program opens, with only what the game uses (window, GL
#     context, events, timers, rumble, WAV reading), no sound drivers (sound goes through OpenAL),
#     no 2D renderer, game-pad firmware drivers or sensors.
#
#     scripts/fetch-ship-sources.sh [DIR]     (default build/sources)
#
# Uses apt with a private list of Debian's source archives (the machine's own package lists and
# sources stay as they are). SQLite and SDL are unpacked with Debian's patches applied (the
# security fixes of the installed version). Safe to run again: an unpacked tree is kept.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dest="${1:-$root/build/sources}"
mkdir -p "$dest"
dest="$(cd "$dest" && pwd)"

bullet_version="$(dpkg-query -W -f='${source:Version}' libbullet-dev)"
sdl_version="$(dpkg-query -W -f='${source:Version}' libsdl2-dev)"
sqlite_version="$(dpkg-query -W -f='${source:Version}' libsqlite3-dev)"
bullet_tree="$dest/bullet-${bullet_version%-*}"
sdl_tree="$dest/libsdl2-$sdl_version"
sqlite_tree="$dest/sqlite3-$sqlite_version"

work=""
apt_options=()
# Lists Debian's source archives privately, once, the first time a package has to be fetched.
prepare_apt() {
    [ -z "$work" ] || return 0
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/lists/partial" "$work/parts" "$work/cache"
    # The same archives and suites as the machine's binary packages, as source archives.
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed -e 's/^Types: deb$/Types: deb-src/' "$file" >> "$work/parts/debian-src.sources"
        echo >> "$work/parts/debian-src.sources"
    done
    apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
                 -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=root")
    apt-get "${apt_options[@]}" -qq update >&2
}

# download PACKAGE VERSION: the source package's files into a fresh directory, printed (run
# prepare_apt first: this runs in a subshell).
download() {
    local into="$work/$1"
    mkdir -p "$into"
    (cd "$into" && apt-get "${apt_options[@]}" -qq source --download-only "$1=$2" >&2)
    echo "$into"
}

if [ ! -f "$bullet_tree/src/btBulletDynamicsCommon.h" ]; then
    prepare_apt
    files="$(download bullet "$bullet_version")"
    orig="$(ls "$files"/bullet_*.orig.tar.* | head -n 1)"
    mkdir -p "$files/unpacked"
    tar -xf "$orig" -C "$files/unpacked"
    rm -rf "$bullet_tree"
    mv "$files/unpacked"/* "$bullet_tree"
fi
echo "$bullet_tree"

# unpack PACKAGE VERSION TREE: the source package with Debian's patches applied.
unpack() {
    local files
    prepare_apt
    files="$(download "$1" "$2")"
    rm -rf "$3"
    (cd "$files" && dpkg-source --no-check -x ./*.dsc "$files/unpacked" >&2)
    mv "$files/unpacked" "$3"
}

if [ ! -f "$sdl_tree/include/SDL.h" ]; then
    unpack libsdl2 "$sdl_version" "$sdl_tree"
fi
echo "$sdl_tree"

# SQLite's one-file form (sqlite3.c), made from its source tree by its own build (needs tclsh).
if [ ! -f "$sqlite_tree/sqlite3.c" ]; then
    if ! command -v tclsh > /dev/null; then
        echo "fetch-ship-sources: SQLite's one-file form needs tclsh (apt-get install tcl); SQLite stays Debian's" >&2
    else
        [ -f "$sqlite_tree/main.mk" ] || unpack sqlite3 "$sqlite_version" "$sqlite_tree"
        if ! (cd "$sqlite_tree" && mkdir -p amalgamation && cd amalgamation \
                  && ../configure --disable-tcl > /dev/null && make -j4 sqlite3.c > /dev/null \
                  && mv sqlite3.c sqlite3.h ..) >&2; then
            echo "fetch-ship-sources: SQLite's one-file form could not be made; SQLite stays Debian's" >&2
        fi
        rm -rf "$sqlite_tree/amalgamation"
    fi
fi
[ ! -f "$sqlite_tree/sqlite3.c" ] || echo "$sqlite_tree"
