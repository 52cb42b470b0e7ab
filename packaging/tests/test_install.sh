#!/bin/sh
# Installs the game into a temporary prefix and checks the games layout, the desktop entry, the
# AppStream metadata, the manual page and the launcher: the per-user game directory is made once,
# scores are kept (also across an upgrade, from the older layout too), the install is untouched.
# Usage: test_install.sh CMAKE BUILD_DIR
# shellcheck disable=SC2015 # "check && check || fail" is meant: any failed check reports
set -u
cmake=$1
build=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY

fails=0
fail() {
    echo "FAIL: $*" >&2
    fails=$((fails + 1))
}
# contains TEXT WORD: TEXT holds WORD somewhere.
contains() { case $1 in *"$2"*) return 0 ;; esac; return 1; }

# A prefix and a home with blanks in them, as the launcher must quote everything.
prefix="$tmp/pre fix"
game="$prefix/lib/games/xzarnok"
data="$prefix/share/games/xzarnok"
launcher="$prefix/games/xzarnok"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# Layout: the program alone in its directory, the whole data directory of the build, the font as
# a link that resolves, the icons.
[ -x "$launcher" ] || fail "no launcher in games"
[ -x "$game/xzarnok" ] || fail "no game in lib/games/xzarnok"
[ "$(ls -A "$game")" = xzarnok ] || fail "lib/games/xzarnok holds more than the program: $(ls -A "$game")"
[ -e "$prefix/bin" ] && fail "something was installed in bin: $(ls -A "$prefix/bin")"
diff -r "$build/data" "$data" >"$tmp/data.diff" 2>&1 || fail "installed data differ from the build's: $(cat "$tmp/data.diff")"
[ -L "$data/font/exlogo.ttf" ] && [ -r "$data/font/exlogo.ttf" ] || fail "the font is not a working link"
for s in 48 64 128; do
    png="$prefix/share/icons/hicolor/${s}x$s/apps/xzarnok.png"
    contains "$(file -b "$png" 2>&1)" "PNG image data, $s x $s" || fail "icon $png: $(file -b "$png" 2>&1)"
done

out=$(desktop-file-validate "$prefix/share/applications/xzarnok.desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"
for xml in "$prefix"/share/metainfo/*.metainfo.xml; do
    [ -f "$xml" ] || fail "no AppStream metadata in share/metainfo"
    out=$(appstreamcli validate --no-net "$xml" 2>&1) || fail "appstreamcli validate: $out"
done
out=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/xzarnok.6.gz" 2>&1 >/dev/null) &&
    [ -z "$out" ] || fail "man --warnings: $out"

# Everything under the prefix: names, types, modes, sizes, times, link targets and contents.
snapshot() {
    (cd "$prefix" && find . -printf '%p %y %m %s %T@ %l\n' | LC_ALL=C sort &&
        find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
before=$(snapshot)

home="$tmp/home dir"
mkdir "$home"
user="$home/.local/share/xzarnok"
score="$user/data/highscore.zrk"
# launch ARGS...: runs the installed launcher; its output lands in $out, its status in $rc.
launch() {
    out=$(env HOME="$home" "$launcher" "$@" 2>&1) && rc=0 || rc=$?
}

launch --help
[ "$rc" -eq 0 ] && contains "$out" "usage :" || fail "first run: status $rc: $out"
[ "$(readlink "$user/xzarnok")" = "$game/xzarnok" ] || fail "the game is not linked in $user"
for src in "$data"/*; do
    name=${src##*/}
    if [ "$name" = highscore.zrk ]; then
        [ -f "$score" ] && [ ! -L "$score" ] && cmp -s "$src" "$score" &&
            [ -n "$(find "$score" -perm -u+w)" ] || fail "the player's score file is not a writable copy"
    else
        [ "$(readlink "$user/data/$name")" = "$src" ] || fail "data/$name is not linked"
    fi
done

# The second run keeps the directory and the score written since the first.
touch "$user/made-once"
printf 'a score of the first run\n' >"$score"
launch --help
[ "$rc" -eq 0 ] && contains "$out" "usage :" || fail "second run: status $rc: $out"
[ -e "$user/made-once" ] || fail "the per-user directory was made again"
[ "$(cat "$score")" = "a score of the first run" ] || fail "the second run lost the player's score"

# Arguments reach the game whole: "--help x" is one unknown option (status 2), not --help.
launch "--help x"
[ "$rc" -eq 2 ] && [ "$out" = "unknown option, try --help" ] || fail "argument split or changed: $out"

# The help: the game's own usage, then the launcher's option and the keys it adds.
launch -h
[ "$rc" -eq 0 ] && contains "$out" "usage :" && contains "$out" "--scale N" && contains "$out" "F11" ||
    fail "the launcher's help: status $rc: $out"
launch -x
[ "$out" = "unknown option, try --help" ] || fail "-x is not an unknown option: $out"

# --scale N is the launcher's own: it is taken out, and the rest reaches the game in order.
launch --scale 2 --help
[ "$rc" -eq 0 ] && contains "$out" "usage :" || fail "--scale 2 --help: status $rc: $out"
launch --scale 2 "--help x"
[ "$rc" -eq 2 ] && [ "$out" = "unknown option, try --help" ] || fail "--scale changed the other arguments: $out"
# A factor that is none is refused with the launcher's usage and status 2, before the game runs.
for bad in 0 -1 abc 1.5 99 17 two ""; do
    launch --scale "$bad" --help
    [ "$rc" -eq 2 ] && contains "$out" "--scale needs a factor" && contains "$out" "usage: xzarnok [--scale N]" &&
        ! contains "$out" "usage :" || fail "--scale '$bad': status $rc: $out"
done
launch --scale
[ "$rc" -eq 2 ] && contains "$out" "--scale needs a factor" && contains "$out" "usage: xzarnok [--scale N]" ||
    fail "--scale without a factor: status $rc: $out"

# A replay named from where the launcher was started is found from there, though the game
# runs in the per-user directory: a file that is no replay is refused with its path.
printf 'not a replay' >"$home/mine.xzr"
out=$(cd "$home" && env HOME="$home" "$launcher" --replay mine.xzr 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 2 ] && contains "$out" "cannot play the replay $home/mine.xzr: not a replay" ||
    fail "--replay with a relative path: status $rc: $out"

# A player's own data/font is kept (with a message); the game then runs in the per-user directory,
# finds no font there and ends with its own status 2.
rm "$user/data/font" && mkdir "$user/data/font"
launch
[ "$rc" -eq 2 ] || fail "the game's start-up failure gave status $rc: $out"
contains "$out" "keeping your own $user/data/font" || fail "no message on the player's own data/font: $out"
contains "$out" "exlogo.ttf" || fail "the game did not look for its font in the per-user directory: $out"
[ -d "$user/data/font" ] && [ ! -L "$user/data/font" ] || fail "the player's own data/font was replaced"
rmdir "$user/data/font"

# A player's own file in place of the game is neither run nor replaced.
rm "$user/xzarnok" && printf 'mine\n' >"$user/xzarnok"
launch --help
[ "$rc" -eq 1 ] && contains "$out" "$user/xzarnok" && ! contains "$out" "usage :" ||
    fail "a player's file in place of the game: status $rc: $out"
[ "$(cat "$user/xzarnok")" = mine ] || fail "the player's file in place of the game was overwritten"
rm "$user/xzarnok"

out=$(env -u HOME "$launcher" --help 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 1 ] && contains "$out" "HOME is not set" || fail "without HOME: status $rc: $out"

[ "$before" = "$(snapshot)" ] || fail "the launcher changed the installed files"

# Where symbolic links cannot be made (an ln that always fails stands in for such a file
# system), the launcher copies, and knows its copies again on the next run.
mkdir "$tmp/noln"
printf '#!/bin/sh\nexit 1\n' >"$tmp/noln/ln"
chmod +x "$tmp/noln/ln"
xdg="$tmp/xdg data"
for run in 1 2; do
    out=$(env XDG_DATA_HOME="$xdg" PATH="$tmp/noln:$PATH" "$launcher" --help 2>&1) && rc=0 || rc=$?
    [ "$rc" -eq 0 ] && [ "${out#usage :}" != "$out" ] || fail "copying run $run: status $rc: $out"
done
[ -f "$xdg/xzarnok/xzarnok" ] && [ ! -L "$xdg/xzarnok/xzarnok" ] && cmp -s "$game/xzarnok" "$xdg/xzarnok/xzarnok" ||
    fail "the game was not copied"
[ -f "$xdg/xzarnok/data/font/exlogo.ttf" ] && [ ! -L "$xdg/xzarnok/data/font/exlogo.ttf" ] &&
    cmp -s "$data/font/exlogo.ttf" "$xdg/xzarnok/data/font/exlogo.ttf" || fail "the font was not copied"

# An upgrade: the game now lives elsewhere and has a new asset directory; then that one goes again.
prefix2="$tmp/prefix 2"
game2="$prefix2/lib/games/xzarnok"
data2="$prefix2/share/games/xzarnok"
"$cmake" --install "$build" --prefix "$prefix2" >/dev/null 2>&1 || fail "second cmake --install"
mkdir "$data2/extra"
out=$(env HOME="$home" "$prefix2/games/xzarnok" --help 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 0 ] || fail "run after the upgrade: status $rc: $out"
[ "$(readlink "$user/xzarnok")" = "$game2/xzarnok" ] && [ "$(readlink "$user/data/level")" = "$data2/level" ] ||
    fail "the links do not follow the upgrade"
[ "$(readlink "$user/data/extra")" = "$data2/extra" ] || fail "the new asset directory was not linked"
[ "$(cat "$score")" = "a score of the first run" ] || fail "the upgrade lost the player's score"
rmdir "$data2/extra"
env HOME="$home" "$prefix2/games/xzarnok" --help >/dev/null 2>&1 || fail "run after the removal"
[ -L "$user/data/extra" ] && fail "the link to a removed asset directory stayed"

# An upgrade from the older layout (the program and its data together in PREFIX/lib/xzarnok): the
# player's directory holds links into a tree that is gone, one to an asset no longer installed,
# and the player's scores.
home3="$tmp/old home"
user3="$home3/.local/share/xzarnok"
mkdir -p "$user3/data"
old="$tmp/gone/lib/xzarnok"
ln -s "$old/xzarnok" "$user3/xzarnok"
for name in art font level mus tiles retired; do
    ln -s "$old/data/$name" "$user3/data/$name"
done
printf 'scores of the old layout\n' >"$user3/data/highscore.zrk"
out=$(env HOME="$home3" "$launcher" --help 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 0 ] && contains "$out" "usage :" || fail "run after the upgrade from the older layout: status $rc: $out"
[ "$(readlink "$user3/xzarnok")" = "$game/xzarnok" ] || fail "the game's link still points into the older layout"
for name in art font level mus tiles; do
    [ "$(readlink "$user3/data/$name")" = "$data/$name" ] || fail "data/$name still points into the older layout"
done
[ -e "$user3/data/retired" ] || [ -L "$user3/data/retired" ] && fail "the link to an asset of the older layout stayed"
[ "$(cat "$user3/data/highscore.zrk")" = "scores of the old layout" ] || fail "the upgrade from the older layout lost the scores"

[ "$fails" -eq 0 ] || exit 1
echo "install and launcher: all checks passed"
