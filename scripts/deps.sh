#!/bin/sh
# Installs the Debian packages that building, running and testing X-Zarnok need.
# Only packages that are missing are installed; runs apt-get as root, or through sudo.
# With --list, prints the packages, one a line, and installs nothing.
set -e

PACKAGES="build-essential cmake pkgconf
libsdl1.2-dev libsdl1.2-compat libsdl-mixer1.2-dev libsdl-ttf2.0-dev libx11-dev
fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
libgtest-dev googletest libbenchmark-dev libxxhash-dev
clang libclang-rt-14-dev clang-format
xvfb xauth xdotool x11-apps x11-utils imagemagick sox openbox wmctrl
desktop-file-utils appstream man-db file
dpkg-dev debhelper fakeroot lintian python3"

if [ "${1-}" = --list ]; then
    # shellcheck disable=SC2086 # one package a word
    printf '%s\n' $PACKAGES
    exit 0
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi
echo "Installing:$missing"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
