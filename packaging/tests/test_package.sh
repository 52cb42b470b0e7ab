#!/bin/sh
# Builds the Debian package with CPack and checks its control data (name, section, the runtime
# dependencies) and its contents (layout under /usr, the whole data directory, the launcher's path).
# Usage: test_package.sh CPACK BUILD_DIR
set -u
cpack=$1
build=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() {
    echo "FAIL: $*" >&2
    fails=$((fails + 1))
}

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    tail -n 20 "$tmp"/_CPack_Packages/*/DEB/PreinstallOutput.log 2>/dev/null
    echo "FAIL: cpack" >&2
    exit 1
fi
deb=$(find "$tmp" -maxdepth 1 -name 'xzarnok_*.deb')
[ -f "$deb" ] || { echo "FAIL: no single xzarnok_*.deb in: $(ls "$tmp")" >&2; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = xzarnok ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section: $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(printf '%s\n' "$depends" | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ (].*//')
for dep in libsdl1.2debian libsdl-mixer1.2 libsdl-ttf2.0-0 fonts-dejavu-core libc6 libstdc++6; do
    printf '%s\n' "$names" | grep -qxF "$dep" || fail "Depends lacks $dep: $depends"
done
# Either SDL 1.2 runtime must do: only the name they both provide.
case $depends in *compat*) fail "Depends names one SDL implementation: $depends" ;; esac

# The file list: everything under /usr, owned by root, the pieces of a desktop program.
dpkg-deb -c "$deb" >"$tmp/list" || fail "dpkg-deb -c"
awk '$2 != "root/root" || $6 !~ /^\.\/usr\// { print }' "$tmp/list" >"$tmp/odd"
[ -s "$tmp/odd" ] && fail "entries outside /usr or not owned by root: $(cat "$tmp/odd")"
for f in ./usr/bin/xzarnok ./usr/lib/xzarnok/xzarnok ./usr/share/applications/xzarnok.desktop \
    ./usr/share/man/man6/xzarnok.6.gz ./usr/share/icons/hicolor/48x48/apps/xzarnok.png \
    ./usr/share/icons/hicolor/64x64/apps/xzarnok.png ./usr/share/icons/hicolor/128x128/apps/xzarnok.png \
    ./usr/share/doc/xzarnok/copyright; do
    awk -v f="$f" '$6 == f { found = 1 } END { exit !found }' "$tmp/list" || fail "$f is not in the package"
done
grep -q '^-rwxr-xr-x .* \./usr/bin/xzarnok$' "$tmp/list" || fail "the launcher is not executable"
grep -q ' \./usr/lib/xzarnok/data/font/exlogo\.ttf -> /usr/share/fonts/' "$tmp/list" ||
    fail "the font is not a link into the font package"

# The whole data directory of the build, and a launcher that points at /usr.
dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x"
(cd "$build/data" && find . | LC_ALL=C sort) >"$tmp/data.build"
(cd "$tmp/root/usr/lib/xzarnok/data" && find . | LC_ALL=C sort) >"$tmp/data.deb"
cmp -s "$tmp/data.build" "$tmp/data.deb" || fail "data differ: $(diff "$tmp/data.build" "$tmp/data.deb")"
grep -qxF "game_dir='/usr/lib/xzarnok'" "$tmp/root/usr/bin/xzarnok" || fail "the launcher does not point at /usr/lib/xzarnok"
case $(file -b "$tmp/root/usr/lib/xzarnok/xzarnok") in
*"not stripped"*) fail "the packaged game is not stripped" ;;
esac

[ "$fails" -eq 0 ] || exit 1
echo "package: all checks passed"
