#!/bin/sh
# The game in a real X window, played as a player would: under Xvfb with SDL's X11
# driver, keys sent with xdotool (a key to leave the intro, Return to start a game,
# steering, F1, a pause, Escape twice), the screenshot dump.bmp and screenshots of the
# window checked for the playfield, the status line, the moving ball, F1's note, the frozen pause
# and the window's icon. With a factor above 1 (XZARNOK_SCALE) the window must show the
# picture enlarged with sharp pixels.
#
#   real_window.sh <built xzarnok> [factor] [work dir to keep]
# Exits 0 when everything holds, 77 when Xvfb, xdotool or ImageMagick is missing.
set -u
game=$1
scale=${2:-1}
shift
[ $# -gt 0 ] && shift
for tool in Xvfb xdotool xwd convert compare identify; do
    command -v "$tool" >/dev/null 2>&1 || { echo "real_window: $tool is not installed" >&2; exit 77; }
done

# The game's preload (sdl12-compat) applies to the game only, not to the X tools.
game_preload=${LD_PRELOAD:-}
unset LD_PRELOAD

keep=${1:+1}
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/xze2e.XXXXXX")}
mkdir -p "$work"
xvfb_pid= game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    [ "${1:-}" = keep ] || [ -n "$keep" ] || rm -rf "$work"
}
fail() {
    echo "real_window: $*" >&2
    for f in game.out game.err; do [ -s "$work/$f" ] && { echo "--- $f" >&2; cat "$work/$f" >&2; }; done
    cleanup keep
    echo "real_window: files kept in $work" >&2
    exit 1
}

# A copy of the game, so that dump.bmp and the high-score file stay in the copy.
cp "$game" "$work/xzarnok" && cp -r "$(dirname "$game")/data" "$work/" || fail "cannot copy the game"

# Xvfb picks a free display and reports its number; -noreset keeps it from restarting
# (and refusing connections) whenever its last client leaves.
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "Xvfb did not start"
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

XDG_CONFIG_HOME=$work/config XZARNOK_SCALE=$scale SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LD_PRELOAD=$game_preload \
    "$work/xzarnok" >"$work/game.out" 2>"$work/game.err" </dev/null &
game_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^X-Zarnok$' | head -n 1)
[ -n "$wid" ] || fail "no window named X-Zarnok appeared"
# No window manager runs: the pointer in the window gives it the keyboard.
xdotool mousemove --window "$wid" 400 300 windowfocus --sync "$wid" || fail "cannot focus the window"

key() { xdotool key --delay 50 "$@" || fail "xdotool key $*"; }
# xwd grabs the window in a few milliseconds; ImageMagick reads its dumps. The window as
# it is lands in NAME.raw; NAME is the picture at 800x600 (every factor-th pixel).
shot() {
    xwd -silent -id "$wid" -out "$work/$1.raw" || fail "cannot take a screenshot $1"
    convert "xwd:$work/$1.raw" -sample "800x600!" "xwd:$work/$1" || fail "cannot read the screenshot $1"
}

# Bright pixels in the top 24 rows of a picture: the status line's text.
status_lit() {
    convert "$1" -crop 800x24+0+0 +repage -colorspace gray -threshold 75% -format '%[fx:round(mean*w*h)]' info:
}

sleep 1.5
key space          # leaves the intro for the menu
sleep 1
key Return         # starts a game at level 0
# The game is on once the status line shows (a slow start-up, under the sanitizers, say).
i=0
while :; do
    shot wait.xwd
    [ "$(status_lit "$work/wait.xwd")" -ge 200 ] && break
    i=$((i + 1)); [ $i -gt 100 ] && fail "no status line within 20 s of Return"
    sleep 0.2
done
sleep 0.3

# The ball is the only thing that moves in the playfield right after the start.
shot play1.xwd
sleep 0.1
shot play2.xwd
box=$(convert "$work/play1.xwd" "$work/play2.xwd" -compose difference -composite \
      -crop 800x576+0+24 +repage -colorspace gray -threshold 8% -trim -format '%w %h %X %Y' info: 2>/dev/null)
set -- $box
[ $# -eq 4 ] || fail "cannot compare the two screenshots"
bw=$1 bh=$2
{ [ "$bw" -gt 1 ] && [ "$bh" -gt 1 ]; } || fail "nothing moved in the playfield (the ball is not drawn)"
{ [ "$bw" -le 64 ] && [ "$bh" -le 96 ]; } || fail "the change in the playfield is ${bw}x${bh}, larger than a moving ball"

# Steering: a push to the right, then to the left.
xdotool keydown Right; sleep 0.3; xdotool keyup Right
xdotool keydown Left; sleep 0.3; xdotool keyup Left
sleep 0.2

rm -f "$work/dump.bmp"
key F1
i=0
while [ ! -s "$work/dump.bmp" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && fail "F1 wrote no dump.bmp"
    sleep 0.1
done
sleep 0.2
# For about a second the status line says that the screen was saved, in cyan; the saved
# picture has the status line's fields.
shot note.xwd
note=$(convert "$work/note.xwd" -crop 800x24+0+0 +repage -fx 'g>0.7 && b>0.7 && r<0.3 ? 1 : 0' \
       -format '%[fx:round(mean*w*h)]' info:)
[ "$note" -ge 100 ] || fail "F1 said nothing in the status line ($note cyan pixels)"
sleep 1.4
shot window.xwd
note=$(convert "$work/window.xwd" -crop 800x24+0+0 +repage -fx 'g>0.7 && b>0.7 && r<0.3 ? 1 : 0' \
       -format '%[fx:round(mean*w*h)]' info:)
[ "$note" -le 10 ] || fail "the screenshot's note stays after a second and a half ($note cyan pixels)"

size=$(identify -format '%w %h' "$work/dump.bmp" 2>/dev/null)
[ "$size" = "800 600" ] || fail "dump.bmp is not an 800x600 picture ($size)"
size=$(identify -format '%w %h' "xwd:$work/window.xwd.raw" 2>/dev/null)
[ "$size" = "$((800 * scale)) $((600 * scale))" ] || fail "the window is not $((800 * scale))x$((600 * scale)) ($size)"
# Sharp pixels: the window is its own 800x600 sample enlarged again, pixel for pixel.
if [ "$scale" -gt 1 ]; then
    blur=$(convert "$work/window.xwd" -sample "$((100 * scale))%" "$work/window.back.png" 2>&1 &&
        compare -metric AE "xwd:$work/window.xwd.raw" "$work/window.back.png" null: 2>&1)
    [ "$blur" = 0 ] || fail "the window at factor $scale is not the picture enlarged pixel for pixel ($blur)"
fi
# The window's icon: SDL 1.2.15 gives X its pixmap, sdl12-compat the _NET_WM_ICON property.
xprop -id "$wid" 2>/dev/null | grep -q -e 'bitmap id # to use for icon' -e '^_NET_WM_ICON' ||
    fail "the window has no icon"

for pic in dump.bmp window.xwd; do
    # The status line: white text on black in the top 24 rows.
    lit=$(status_lit "$work/$pic")
    [ "$lit" -ge 200 ] || fail "$pic: the status line shows no text ($lit bright pixels)"
    # The playfield: the level's walls, blocks and background in many colours.
    colours=$(convert "$work/$pic" -crop 800x576+0+24 +repage -format '%k' info:)
    [ "$colours" -ge 16 ] || fail "$pic: the playfield shows only $colours colours"
done
# What the window shows is what the game drew, but for the ball's motion since and the
# status line's clock.
differ=$(compare -metric AE -fuzz 6% "$work/dump.bmp" "$work/window.xwd" null: 2>&1)
case $differ in *[!0-9]* | '') fail "cannot compare dump.bmp with the window ($differ)" ;; esac
[ "$differ" -le 4000 ] || fail "the window differs from dump.bmp in $differ pixels"

# The pause: P holds everything (the ball and the clock) under its panel, whose blue frame
# is on its left edge; P again lets play go on.
key p
sleep 0.5
shot pause1.xwd
sleep 0.4
shot pause2.xwd
still=$(compare -metric AE "$work/pause1.xwd" "$work/pause2.xwd" null: 2>&1)
[ "$still" = 0 ] || fail "the paused game still changes ($still pixels)"
blue=$(convert "$work/pause1.xwd" -format '%[fx:round(255*p{171,300}.b)] %[fx:round(255*p{171,300}.r)]' info:)
set -- $blue
{ [ "$1" -ge 200 ] && [ "$2" -le 40 ]; } || fail "no pause panel in the window (its frame is $blue)"
key p
sleep 0.3
shot resumed1.xwd
sleep 0.2
shot resumed2.xwd
moved=$(compare -metric AE "$work/resumed1.xwd" "$work/resumed2.xwd" null: 2>&1)
case $moved in 0 | *[!0-9]* | '') fail "play did not go on after the pause ($moved)" ;; esac

key Escape         # back to the menu
sleep 1
key Escape         # quits
i=0
while kill -0 "$game_pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 150 ] && fail "the game did not quit on Escape in the menu"
    sleep 0.1
done
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the game exited with status $status"
grep -v '^Couldn.t open audio: ' "$work/game.err" >"$work/game.err.rest"
[ -s "$work/game.err.rest" ] && fail "the game wrote to standard error"
cleanup
echo "real_window: intro, menu, play, steering, F1, pause, Escape and quit all as a player sees them (factor $scale)"
exit 0
