#!/bin/sh
# A clean quit on signals: the game in a real X window (Xvfb, SDL's X11 driver) is sent
# SIGINT, SIGTERM, then SIGHUP, once in the intro and once in the outro (reached through the last
# level's code and the cheat keys). Each time it must end within a second with status
# 128 + the signal's number, the status its own shutdown gives after CleanUp, and write
# nothing to standard error. SDL alone would turn both signals into the quit request,
# which these two screens ignore.
#
#   signals.sh <built xzarnok>
# Exits 0 when everything holds, 77 when Xvfb, xdotool or ImageMagick is missing.
set -u
game=$1
for tool in Xvfb xdotool xwd compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "signals: $tool is not installed" >&2; exit 77; }
done
game_preload=${LD_PRELOAD:-}
unset LD_PRELOAD

work=$(mktemp -d "${TMPDIR:-/tmp}/xzsig.XXXXXX")
xvfb_pid= game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
fail() {
    echo "signals: $*" >&2
    [ -s "$work/game.err" ] && { echo "--- game.err" >&2; cat "$work/game.err" >&2; }
    cleanup
    exit 1
}
cp "$game" "$work/xzarnok" && cp -r "$(dirname "$game")/data" "$work/" || fail "cannot copy the game"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "Xvfb did not start"
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

start() {
    # The window of the game before has gone (the X server closes it a moment after the
    # program ends), so that the search finds this one's.
    i=0
    while xdotool search --name '^X-Zarnok$' >/dev/null 2>&1; do
        i=$((i + 1)); [ $i -gt 50 ] && fail "the window of the game before is still there"
        sleep 0.1
    done
    XDG_CONFIG_HOME=$work/config SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LD_PRELOAD=$game_preload \
        "$work/xzarnok" >"$work/game.out" 2>"$work/game.err" </dev/null &
    game_pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^X-Zarnok$' | head -n 1)
    [ -n "$wid" ] || fail "no window named X-Zarnok appeared"
    xdotool mousemove --window "$wid" 400 300 windowfocus --sync "$wid" || fail "cannot focus the window"
}
key() { xdotool key --delay 80 "$@" || fail "xdotool key $*"; }

# stop SIGNAL NUMBER WHERE: sends the signal and waits up to a second for the end.
stop() {
    kill -"$1" "$game_pid" || fail "cannot send SIG$1"
    i=0
    while kill -0 "$game_pid" 2>/dev/null; do
        i=$((i + 1)); [ $i -gt 10 ] && fail "SIG$1 in the $3 did not end the game within a second"
        sleep 0.1
    done
    wait "$game_pid"
    status=$?
    game_pid=
    [ "$status" -eq $((128 + $2)) ] || fail "SIG$1 in the $3: status $status, not $((128 + $2))"
    grep -v '^Couldn.t open audio: ' "$work/game.err" >"$work/game.err.rest"
    [ -s "$work/game.err.rest" ] && fail "SIG$1 in the $3: the game wrote to standard error"
    :
}

for sig in "INT 2" "TERM 15" "HUP 1"; do
    set -- $sig
    start
    sleep 1.5 # the intro
    stop "$1" "$2" intro

    start
    sleep 1
    key space                     # the menu
    sleep 0.5
    key Down Return               # the code entry
    sleep 0.5
    key f r o g Return            # the last level's code
    sleep 0.5
    key Up Return                 # a game at the last level
    sleep 1
    key F10 F2                    # cheat keys: the level is complete, then the outro
    sleep 4
    # The outro's picture fills most of the window (its lines of text cover the rest).
    xwd -silent -id "$wid" -out "$work/outro.xwd" || fail "cannot take a screenshot"
    differ=$(compare -metric AE -fuzz 8% "$work/outro.xwd" "$work/data/art/outro.bmp" null: 2>&1)
    case $differ in *[!0-9]* | '') fail "cannot compare the window with the outro ($differ)" ;; esac
    [ "$differ" -le 120000 ] || fail "the outro is not shown ($differ pixels differ from its picture)"
    stop "$1" "$2" outro
done
cleanup
echo "signals: SIGINT, SIGTERM and SIGHUP end the intro and the outro within a second"
exit 0
