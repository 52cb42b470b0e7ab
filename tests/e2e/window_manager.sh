#!/bin/sh
# The game's window under a window manager (openbox on Xvfb), as a desktop player meets it:
# - leaving full screen puts the window back where it stood (where the window manager first
#   placed it, then where the player moved it), and a game started full screen comes back
#   centred;
# - quick Alt+Return switches leave no Alt behind: the next Return acts on the screen;
# - a window the player resizes shows the picture as large as fits, centred;
# - full screen and the sound switched off come back at the next start (the settings file);
# - the window's close button (the window manager's close request) ends the game from the
#   intro, the menu, the code entry, the high-score table, play and the pause, with status
#   0 and nothing on standard error.
#
#   window_manager.sh <built xzarnok>
# Exits 0 when everything holds, 77 when Xvfb, openbox, wmctrl, xdotool, xwininfo or
# ImageMagick is missing.
set -u
game=$1
for tool in Xvfb openbox wmctrl xdotool xwininfo xwd convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "window_manager: $tool is not installed" >&2; exit 77; }
done
game_preload=${LD_PRELOAD:-}
unset LD_PRELOAD

work=$(mktemp -d "${TMPDIR:-/tmp}/xzwm.XXXXXX")
xvfb_pid= wm_pid= game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
fail() {
    echo "window_manager: $*" >&2
    [ -s "$work/game.err" ] && { echo "--- game.err" >&2; cat "$work/game.err" >&2; }
    cleanup
    exit 1
}
cp "$game" "$work/xzarnok" && cp -r "$(dirname "$game")/data" "$work/" || fail "cannot copy the game"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "Xvfb did not start"
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
# openbox with its own empty configuration, so that a player's settings play no part.
HOME=$work XDG_CONFIG_HOME=$work/config openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
i=0
until wmctrl -m >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "openbox did not start"
    sleep 0.1
done

# start [OPTION]: the game, its window found and given the keyboard.
start() {
    # The window of the game before has gone (the X server closes it a moment after the
    # program ends), so that the search finds this one's.
    i=0
    while xdotool search --name '^X-Zarnok$' >/dev/null 2>&1; do
        i=$((i + 1)); [ $i -gt 50 ] && fail "the window of the game before is still there"
        sleep 0.1
    done
    XDG_CONFIG_HOME=$work/config XZARNOK_SCALE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LD_PRELOAD=$game_preload \
        "$work/xzarnok" "$@" >"$work/game.out" 2>"$work/game.err" </dev/null &
    game_pid=$!
    wid=$(timeout 20 xdotool search --sync --name '^X-Zarnok$' | head -n 1)
    [ -n "$wid" ] || fail "no window named X-Zarnok appeared"
    sleep 1
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" ||
        fail "cannot focus the window"
}
key() { xdotool key --delay 80 "$@" || fail "xdotool key $*"; }
# The window's size and where it stands: "W H X Y" of the game's own window.
where() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {print w, h, x, y}'
}
# ended WHERE: the game has ended by itself within two seconds, with status 0 and a clean
# standard error.
ended() {
    i=0
    while kill -0 "$game_pid" 2>/dev/null; do
        i=$((i + 1)); [ $i -gt 20 ] && fail "the close button in the $1 did not end the game"
        sleep 0.1
    done
    wait "$game_pid"
    status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the close button in the $1: status $status"
    grep -v '^Couldn.t open audio: ' "$work/game.err" >"$work/game.err.rest"
    [ -s "$work/game.err.rest" ] && fail "the close button in the $1: the game wrote to standard error"
    :
}
# switch_twice: F11 into full screen and back.
switch_twice() {
    key F11
    sleep 1
    key F11
    sleep 1
}

# Where the window manager placed the window, and where the player moved it, survive a
# trip to full screen and back.
start
sleep 0.5
first=$(where)
switch_twice
[ "$(where)" = "$first" ] || fail "after full screen the window stands at $(where), not at $first"
xdotool windowmove --sync "$wid" 230 170 || fail "cannot move the window"
sleep 0.5
moved=$(where)
[ "$moved" != "$first" ] || fail "the window did not move"
switch_twice
[ "$(where)" = "$moved" ] || fail "after full screen the moved window stands at $(where), not at $moved"

# Ten quick Alt+Return switches (back in the window), then a code and a plain Return in
# the code entry: the answer shows, in the window (Alt is not left held by a switch).
key space
sleep 0.5
key Down Return
sleep 0.5
width=800
# switched: waits up to a second and a half for the window's width to change from $width.
switched() {
    was=$width
    j=0
    while [ $j -lt 15 ]; do
        set -- $(where)
        width=$1
        [ "$width" != "$was" ] && return 0
        j=$((j + 1))
        sleep 0.1
    done
    return 1
}
for i in 1 2 3 4 5 6 7 8 9 10; do
    # As a hand presses it: Alt, Return, both let go; the next once the switch is done. The
    # X server may lose a key pressed while the window changes hands (about 1 in 40 here,
    # the Return's press without its release): such a switch is pressed again.
    xdotool keydown alt sleep 0.06 key Return sleep 0.06 keyup alt || fail "xdotool alt+Return"
    if ! switched; then
        xdotool keydown alt sleep 0.06 key Return sleep 0.06 keyup alt || fail "xdotool alt+Return"
        switched || fail "Alt+Return number $i did not switch (the window is $width wide)"
    fi
    sleep 0.3
done
key m o o n
sleep 0.3
key Return
sleep 0.4
set -- $(where)
[ "$1 $2" = "800 600" ] || fail "a Return after the switches switched again: the window is $1x$2"
# The answer (cyan for a known code, red for one with a key lost) shows under the field.
xwd -silent -id "$wid" | convert xwd:- -crop 500x24+300+340 +repage \
    -fx '(g>0.7 && b>0.7 && r<0.3) || (r>0.7 && g<0.3 && b<0.3) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info: >"$work/answer" || fail "cannot take a screenshot"
[ "$(cat "$work/answer")" -ge 100 ] || fail "a Return after the switches did not act on the code entry"
wmctrl -c X-Zarnok
ended "code entry's answer"

# A game started full screen comes back in the middle of the desktop.
start --fullscreen
key F11
sleep 1
set -- $(where)
{ [ "$1 $2" = "800 600" ] && [ $(($3 + 400 - 960)) -le 30 ] && [ $(($3 + 400 - 960)) -ge -30 ] &&
    [ $(($4 + 300 - 540)) -le 40 ] && [ $(($4 + 300 - 540)) -ge -40 ]; } ||
    fail "a game started full screen comes back at $*, not in the middle"
wmctrl -c X-Zarnok
ended "window after full screen"

# The player resizes the window: the picture takes the largest size that fits it, centred
# on black bars.
start
key space
xdotool windowsize --sync "$wid" 1200 700 || fail "cannot resize the window"
sleep 1
set -- $(where)
[ "$1 $2" = "1200 700" ] || fail "the resized window is $1x$2, not 1200x700"
# 1200 x 700 holds the picture at 933 x 700 from x 133: black bars at the sides.
xwd -silent -id "$wid" -out "$work/resized.xwd" || fail "cannot take a screenshot"
left=$(convert "$work/resized.xwd" -crop 120x700+0+0 +repage -format '%[fx:round(1000*mean)]' info:)
right=$(convert "$work/resized.xwd" -crop 120x700+1080+0 +repage -format '%[fx:round(1000*mean)]' info:)
middle=$(convert "$work/resized.xwd" -crop 900x700+150+0 +repage -format '%[fx:round(1000*mean)]' info:)
{ [ "$left" -eq 0 ] && [ "$right" -eq 0 ] && [ "$middle" -gt 10 ]; } ||
    fail "the resized window does not show the picture filled between black bars ($left $middle $right)"
wmctrl -c X-Zarnok
ended "resized window"

# Full screen and the sound switched off are there again at the next start.
start
key space
sleep 0.5
key m F11
sleep 1.5
key Escape
ended "menu"
grep -q '^fullscreen = on$' "$work/config/xzarnok/settings" && grep -q '^sound = off$' "$work/config/xzarnok/settings" ||
    fail "the settings file does not keep full screen and the sound: $(cat "$work/config/xzarnok/settings")"
start
sleep 0.5
set -- $(where)
[ "$1" = 1920 ] || fail "the next start is not full screen (the window is $1 wide)"
key space
sleep 0.5
key m F11
sleep 1.5
key Escape
ended "menu after the restart"
grep -q '^fullscreen = off$' "$work/config/xzarnok/settings" && grep -q '^sound = on$' "$work/config/xzarnok/settings" ||
    fail "the settings file does not keep the window and the sound: $(cat "$work/config/xzarnok/settings")"

# The close button from every kind of screen: keys that lead there, then the close.
for case in "intro:" "menu:space" "code entry:space Down Return m o" "high-score table:space Down Down Return" \
    "game:space Return Left" "pause:space Return p"; do
    where_to=${case%%:*}
    keys=${case#*:}
    start
    sleep 0.5
    # shellcheck disable=SC2086 # one key a word
    [ -n "$keys" ] && key $keys
    sleep 1
    wmctrl -c X-Zarnok || fail "wmctrl cannot close the window"
    ended "$where_to"
done

cleanup
echo "window_manager: the window's place after full screen, Alt+Return, a resized window, the settings kept and the close button on every screen"
exit 0
