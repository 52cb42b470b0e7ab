#!/bin/sh
# Builds the Debian packages from a scratch copy of the source tree (dpkg-buildpackage), checks them
# with lintian, appstreamcli and desktop-file-validate, installs them (dpkg -i as root, otherwise into
# a scratch root), starts the installed game headless as an unprivileged player with a temporary
# HOME, and checks that the player's high-score table is made and kept, also across an upgrade.
# Usage: test_deb.sh [SOURCE_DIR]
# XZ_DEB_JOBS (default 2) is the build's parallel=; XZ_DEB_SCRATCH_ROOT=1 installs into a scratch root
# even as root. The packages are removed again afterwards; an xzarnok already installed on the
# machine is left alone (the test then uses a scratch root).
# shellcheck disable=SC2015 # "check && check || fail" is meant: any failed check reports
set -u
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd) || exit 1

fails=0
fail() {
    echo "FAIL: $*" >&2
    fails=$((fails + 1))
}
die() {
    echo "FAIL: $*" >&2
    exit 1
}
# field FILE NAME: the value of a "NAME: value" line of a control file.
field() { sed -n "s/^$2: *//p" "$1" | head -n 1; }

for tool in dpkg-buildpackage dpkg-source lintian appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || die "$tool is missing (run scripts/deps.sh)"
done

tmp=$(mktemp -d) || exit 1
# The player's home lies inside: the unprivileged player must be able to reach it.
chmod 755 "$tmp"
installed=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    if [ -n "$installed" ]; then
        dpkg --purge xzarnok xzarnok-data >"$tmp/purge.log" 2>&1 || cat "$tmp/purge.log" >&2
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# The scratch copy: the files git knows (tracked, and new ones not ignored), or, without git, the
# tree without its build directories.
work="$tmp/src/xzarnok"
mkdir -p "$work"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$src" ls-files -z -co --exclude-standard |
        tar -C "$src" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$work" -xf - ||
        die "cannot copy the source tree"
else
    tar -C "$src" --exclude=./.git --exclude='./build' --exclude='./build-*' --exclude='./obj-*' \
        --exclude=./debian/tmp --exclude=./debian/.debhelper --exclude=./debian/xzarnok \
        --exclude=./debian/xzarnok-data --exclude=./debian/xzarnok-dbgsym -cf - . |
        tar -C "$work" -xf - || die "cannot copy the source tree"
fi

# Overrides need their reason beside them: every override line follows a comment.
for f in "$work"/debian/*lintian-overrides "$work"/debian/source/lintian-overrides; do
    [ -f "$f" ] || continue
    awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next } !reason { bad = 1; print FILENAME ": " $0 }
         END { exit bad }' "$f" >&2 || fail "lintian override without its reason in $f"
done

# Build-Depends and scripts/deps.sh agree: a developer's machine has every build dependency, and
# every library, header or font package set up there is a build dependency (but the fuzzers'
# runtime, used by the test command alone).
build_deps=$(awk '/^#/ { next } /^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
                  /^[^[:space:]]/ { on = 0 } on' "$work/debian/control" |
    tr ',' '\n' | sed 's/[(<].*//; s/^[[:space:]]*//; s/[[:space:]]*$//; s/^debhelper-compat$/debhelper/' |
    grep -v '^$' | sort -u)
dev_deps=$(sh "$work/scripts/deps.sh" --list | sort -u)
[ -n "$build_deps" ] && [ -n "$dev_deps" ] || fail "cannot read Build-Depends or scripts/deps.sh --list"
for p in $build_deps; do
    printf '%s\n' "$dev_deps" | grep -qxF "$p" || fail "Build-Depends has $p, scripts/deps.sh does not"
done
for p in $(printf '%s\n' "$dev_deps" | grep -E -e '^lib.*-dev$' -e '^fonts-'); do
    [ "$p" = libclang-rt-14-dev ] && continue
    printf '%s\n' "$build_deps" | grep -qxF "$p" ||
        fail "scripts/deps.sh has $p, debian/control's Build-Depends does not (add it there, with <!nocheck> if only the tests need it)"
done

# The source package (on which lintian checks debian/copyright against the tree), then the
# binary ones.
(cd "$work" && dpkg-source -b . >"$tmp/source.log" 2>&1) || { cat "$tmp/source.log" >&2; die "dpkg-source -b"; }
echo "-- dpkg-buildpackage -us -uc -b"
if ! (cd "$work" && DEB_BUILD_OPTIONS="nocheck parallel=${XZ_DEB_JOBS:-2}" \
    dpkg-buildpackage -us -uc -b -Pnocheck >"$tmp/build.log" 2>&1); then
    tail -n 60 "$tmp/build.log" >&2
    die "dpkg-buildpackage"
fi
version=$(cd "$work" && dpkg-parsechangelog -S Version)
deb=$tmp/src/xzarnok_${version}_$(dpkg --print-architecture).deb
data_deb=$tmp/src/xzarnok-data_${version}_all.deb
[ -f "$deb" ] && [ -f "$data_deb" ] || die "packages missing: $(ls "$tmp/src")"

echo "-- lintian"
for what in "$tmp/src/xzarnok_$version.dsc" "$tmp/src"/xzarnok_*.changes; do
    lintian --fail-on error,warning --display-info "$what" >"$tmp/lintian.log" 2>&1 && rc=0 || rc=$?
    grep -v 'running with root privileges' "$tmp/lintian.log"
    [ "$rc" -eq 0 ] || fail "lintian ${what##*/}: status $rc"
done

# Control data: the libraries come from dpkg-shlibdeps (SDL 1.2 by the name every SDL 1.2 runtime
# provides), the font from the data package; one version everywhere, one maintainer.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(printf '%s\n' "$depends" | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ (].*//')
for dep in libsdl1.2debian libsdl-mixer1.2 libsdl-ttf2.0-0 libc6 libstdc++6 xzarnok-data; do
    printf '%s\n' "$names" | grep -qxF "$dep" || fail "Depends lacks $dep: $depends"
done
case $depends in *compat*) fail "Depends names one SDL implementation: $depends" ;; esac
case $(dpkg-deb -f "$data_deb" Depends) in *fonts-liberation2*) ;; *) fail "xzarnok-data does not depend on the font" ;; esac
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section: $(dpkg-deb -f "$deb" Section)"
cmake_version=$(sed -n 's/^project(xzarnok VERSION \([^ )]*\).*/\1/p' "$work/CMakeLists.txt")
[ "$version" = "$cmake_version" ] || fail "debian/changelog has $version, CMakeLists.txt $cmake_version"
maintainer=$(field "$work/debian/control" Maintainer)
[ "$(cd "$work" && dpkg-parsechangelog -S Maintainer)" = "$maintainer" ] ||
    fail "debian/changelog is signed by another than the Maintainer, $maintainer"

# Contents: the games layout, and the installed metadata valid.
x="$tmp/contents"
dpkg-deb -x "$deb" "$x" && dpkg-deb -x "$data_deb" "$x" || die "dpkg-deb -x"
for f in usr/games/xzarnok usr/lib/games/xzarnok/xzarnok usr/share/games/xzarnok/highscore.zrk \
    usr/share/games/xzarnok/level/level0.dat usr/share/games/xzarnok/level/level17.dat \
    usr/share/man/man6/xzarnok.6.gz usr/share/applications/xzarnok.desktop \
    usr/share/icons/hicolor/48x48/apps/xzarnok.png usr/share/icons/hicolor/128x128/apps/xzarnok.png \
    usr/share/doc/xzarnok/copyright usr/share/doc/xzarnok-data/copyright; do
    [ -f "$x/$f" ] || fail "/$f is not in the packages"
done
[ -L "$x/usr/share/games/xzarnok/font/exlogo.ttf" ] || fail "the font is not a link into the font package"
grep -qxF "game_dir='/usr/lib/games/xzarnok'" "$x/usr/games/xzarnok" &&
    grep -qxF "data_dir='/usr/share/games/xzarnok'" "$x/usr/games/xzarnok" ||
    fail "the launcher does not point at /usr/lib/games/xzarnok and /usr/share/games/xzarnok"
out=$(desktop-file-validate "$x/usr/share/applications/xzarnok.desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"
metainfo=$(find "$x/usr/share/metainfo" -name '*.metainfo.xml')
[ -n "$metainfo" ] || fail "no AppStream metadata in /usr/share/metainfo"
for xml in $metainfo; do
    out=$(appstreamcli validate --no-net "$xml" 2>&1) || fail "appstreamcli validate ${xml##*/}: $out"
    grep -q "<release version=\"$version\"" "$xml" || fail "${xml##*/} has no release $version"
    grep -q '<launchable type="desktop-id">xzarnok.desktop</launchable>' "$xml" || fail "${xml##*/} does not launch xzarnok.desktop"
done

# repack DEB VERSION OUT: DEB as version VERSION (the same files), for an upgrade.
repack() {
    rm -rf "$tmp/repack"
    dpkg-deb -R "$1" "$tmp/repack" || return 1
    sed -i "s/^Version: .*/Version: $2/; s/xzarnok-data (= [^)]*)/xzarnok-data (= $2)/" "$tmp/repack/DEBIAN/control"
    dpkg-deb --root-owner-group -Zxz -b "$tmp/repack" "$3" >/dev/null
}
new_version=$version+test1
repack "$deb" "$new_version" "$tmp/new.deb" && repack "$data_deb" "$new_version" "$tmp/new-data.deb" ||
    die "cannot repack the packages for the upgrade"

# Installation: dpkg -i as root, unless the machine has xzarnok already or another run of this test
# holds the lock; otherwise a scratch root with the launcher's two paths moved into it.
mode=scratch
if [ "$(id -u)" -eq 0 ] && [ "${XZ_DEB_SCRATCH_ROOT:-0}" != 1 ]; then
    lock=/run/lock/xzarnok-test-deb.lock
    [ -d /run/lock ] && [ -w /run/lock ] || lock=$tmp/lock
    exec 9>"$lock"
    if ! flock -n 9; then
        echo "-- another run of this test installs the packages: using a scratch root"
    elif dpkg-query -W -f='${Status}' xzarnok xzarnok-data 2>/dev/null | grep -q installed; then
        echo "-- xzarnok is installed on this machine: leaving it alone, using a scratch root"
    else
        mode=dpkg
    fi
fi

# dpkg_i DEB...: dpkg -i, waiting while another dpkg or apt holds its lock.
dpkg_i() {
    i=0
    while :; do
        dpkg -i "$@" >"$tmp/dpkg.log" 2>&1 && return 0
        grep -q 'lock' "$tmp/dpkg.log" && [ $i -lt 60 ] || { cat "$tmp/dpkg.log" >&2; return 1; }
        i=$((i + 1))
        sleep 2
    done
}

# install_packages DEB DATA_DEB: installs (or upgrades to) the two packages; sets root, where the
# installed tree starts (empty for the machine's own).
install_packages() {
    if [ "$mode" = dpkg ]; then
        installed=1
        root=
        dpkg_i "$@" || return 1
    else
        root=$tmp/root-$(basename "$1" .deb)
        mkdir -p "$root/usr/share" && ln -s /usr/share/fonts "$root/usr/share/fonts" &&
            dpkg-deb -x "$1" "$root" && dpkg-deb -x "$2" "$root" &&
            sed -i "s|^game_dir='/usr|game_dir='$root/usr|; s|^data_dir='/usr|data_dir='$root/usr|" "$root/usr/games/xzarnok" ||
            return 1
    fi
}
echo "-- installing ($mode)"
install_packages "$deb" "$data_deb" || die "installing the packages"
if [ "$mode" = dpkg ]; then
    [ "$(dpkg-query -W -f='${Version}' xzarnok)" = "$version" ] || fail "xzarnok $version is not installed"
    [ "$(dpkg-query -S /usr/games/xzarnok 2>&1)" = "xzarnok: /usr/games/xzarnok" ] ||
        fail "/usr/games/xzarnok: $(dpkg-query -S /usr/games/xzarnok 2>&1)"
fi

# The player: nobody when the tests run as root, else the user running them.
home="$tmp/home"
mkdir "$home"
if [ "$(id -u)" -eq 0 ]; then
    uid=$(id -u nobody) && gid=$(id -g nobody) || die "no user nobody"
    chown "$uid:$gid" "$home"
    as_player="setpriv --reuid=$uid --regid=$gid --clear-groups --"
else
    uid=$(id -u)
    as_player=
fi
user_dir="$home/.local/share/xzarnok"
score="$user_dir/data/highscore.zrk"

# play NAME: starts the installed launcher headless as the player and waits until the game runs in
# the player's directory, from the installed program, under the player's uid, and has stayed up for
# a while; then ends it. Its output lands in $tmp/NAME.log.
play() {
    log=$tmp/$1.log
    # shellcheck disable=SC2086 # as_player is a command and its options
    $as_player env -i HOME="$home" PATH=/usr/games:/usr/bin:/bin SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$root/usr/games/xzarnok" >"$log" 2>&1 &
    game_pid=$!
    i=0 up=0
    while [ $i -lt 300 ]; do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            wait "$game_pid"
            fail "$1: the game ended with status $?: $(cat "$log")"
            game_pid=
            return
        fi
        if [ "$(readlink "/proc/$game_pid/exe")" = "$root/usr/lib/games/xzarnok/xzarnok" ] &&
            [ "$(readlink "/proc/$game_pid/cwd")" = "$user_dir" ] && grep -q '^Opened audio' "$log"; then
            up=$((up + 1))
            [ $up -ge 10 ] && break
        fi
        i=$((i + 1))
        sleep 0.1
    done
    [ $up -ge 10 ] || fail "$1: the game did not come up in $user_dir: exe $(readlink "/proc/$game_pid/exe"), $(cat "$log")"
    [ "$(awk '/^Uid:/ { print $2 }' "/proc/$game_pid/status")" = "$uid" ] || fail "$1: the game does not run as the player"
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=
}

# The first start makes the player's table, a writable copy of the installed one.
play first
[ -f "$score" ] && [ ! -L "$score" ] && cmp -s "$root/usr/share/games/xzarnok/highscore.zrk" "$score" ||
    fail "the first start did not make the player's table"
[ "$(stat -c %u "$score")" = "$uid" ] && [ -n "$(find "$score" -perm -u+w)" ] || fail "the player's table is not the player's to write"

# A table with a result of the player's (ten records of 25 bytes: name, score, level) is kept by the
# next start, and by the next start after an upgrade.
{
    printf 'keeper'
    head -c 14 /dev/zero
    printf '\071\060\000\000\003'
    head -c 225 /dev/zero
} >"$tmp/table"
cat "$tmp/table" >"$score"
play second
cmp -s "$tmp/table" "$score" || fail "the second start did not keep the player's table"

# Eight launchers started together on a first run, in rounds with a fresh home each: every one
# starts the game, the player's directory holds the game and each installed asset as a link to it
# (no copies, nothing more), the player's table is a whole copy, and nothing is written into the
# installed tree. The launchers wait on a lock that this test holds, so that they start at once.
echo "-- eight launchers started together, 20 times"
installed_tree() { find "$root/usr/share/games/xzarnok" "$root/usr/lib/games/xzarnok" -printf '%y %p\n' | LC_ALL=C sort; }
installed_tree >"$tmp/tree.before"
round=1
fails_before=$fails
while [ $round -le 20 ] && [ "$fails" -eq "$fails_before" ]; do
    h=$tmp/together-$round
    mkdir "$h" || die "cannot make $h"
    [ -z "$as_player" ] || chown "$uid:$gid" "$h"
    exec 8>"$h.go" && flock 8 || die "cannot lock $h.go"
    pids=
    for n in 1 2 3 4 5 6 7 8; do
        # shellcheck disable=SC2086 # as_player is a command and its options
        $as_player env -i HOME="$h" PATH=/usr/games:/usr/bin:/bin SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
            flock -s "$h.go" "$root/usr/games/xzarnok" --help >"$h.$n.log" 2>&1 8>&- &
        pids="$pids $!"
    done
    sleep 0.3
    exec 8>&-
    n=0
    for pid in $pids; do
        n=$((n + 1))
        wait "$pid"
        rc=$?
        [ $rc -eq 0 ] && grep -qF 'usage :' "$h.$n.log" || fail "round $round, launcher $n: status $rc: $(cat "$h.$n.log")"
    done
    d=$h/.local/share/xzarnok
    [ -L "$d/xzarnok" ] && [ "$(readlink "$d/xzarnok")" = "$root/usr/lib/games/xzarnok/xzarnok" ] ||
        fail "round $round: the game is not linked: $(ls -ld "$d/xzarnok" 2>&1)"
    for src in "$root/usr/share/games/xzarnok"/*; do
        name=${src##*/}
        [ "$name" = highscore.zrk ] && continue
        [ -L "$d/data/$name" ] && [ "$(readlink "$d/data/$name")" = "$src" ] ||
            fail "round $round: data/$name is not a link to $src: $(ls -ld "$d/data/$name" 2>&1)"
    done
    extra=$(cd "$d" && find . -mindepth 1 ! -path ./xzarnok ! -path ./.launcher.lock ! -path ./data \
        ! -path ./data/highscore.zrk ! \( -path './data/*' -type l \) | LC_ALL=C sort)
    [ -z "$extra" ] || fail "round $round: more in the player's directory than the set-up makes: $extra"
    [ -f "$d/data/highscore.zrk" ] && [ ! -L "$d/data/highscore.zrk" ] &&
        cmp -s "$root/usr/share/games/xzarnok/highscore.zrk" "$d/data/highscore.zrk" ||
        fail "round $round: the player's table is not a whole copy of the installed one"
    round=$((round + 1))
done
installed_tree | cmp -s "$tmp/tree.before" - ||
    fail "launchers started together changed the installed tree: $(installed_tree | diff "$tmp/tree.before" -)"

echo "-- upgrading to $new_version"
install_packages "$tmp/new.deb" "$tmp/new-data.deb" || die "upgrading the packages"
[ "$mode" = dpkg ] && { [ "$(dpkg-query -W -f='${Version}' xzarnok)" = "$new_version" ] || fail "the upgrade did not take"; }
play upgraded
cmp -s "$tmp/table" "$score" || fail "the upgrade lost the player's table"
[ "$(readlink "$user_dir/data/level")" = "$root/usr/share/games/xzarnok/level" ] || fail "the player's links do not follow the upgrade"

[ "$fails" -eq 0 ] || exit 1
echo "Debian packages: all checks passed"
