#!/bin/sh
# Benchmarks: the Google Benchmark timings of the game's hot paths, then whole-process
# figures under Xvfb with SDL's X11 driver, each on SDL 1.2.15 and on sdl12-compat, for
# the game and for the floor program (the game's window and pacing, one 1x1 push a
# frame): processor time while sitting 10 s in the intro, the menu and play, peak
# memory, and the time from start to the first frame pushed to the display (the median
# of five start-ups). Each of these in three displays: the 800x600 window, the window at
# factor 2 (XZARNOK_SCALE=2) and full screen on the 1920x1440 desktop (-fs, factor 2
# centred), each beside the floor at the same size.
#
#   scripts/bench.sh [build dir]       (default build/; results in <build>/bench/)
# XZ_BENCH_SECONDS (10) sets each sitting; XZ_BENCH_AUDIO (dummy) is the SDL audio
# driver of the game's runs ("none" runs it without an audio device); XZ_BENCH_DISPLAYS
# ("window x2 full") the displays measured.
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${XZ_BENCH_SECONDS:-10}
audio=${XZ_BENCH_AUDIO:-dummy}
displays=${XZ_BENCH_DISPLAYS:-window x2 full}
if [ "$build" = build ]; then ./scripts/build.sh; fi
cmake --build "$build" -j"$(nproc)" --target benchmarks
build=$(cd "$build" && pwd)
out=$build/bench
mkdir -p "$out"
compat=$(./scripts/compat-lib.sh)
[ -n "$compat" ] || { echo "sdl12-compat runtime not found (package libsdl1.2-compat)" >&2; exit 1; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)" >&2; exit 1; }
done

echo "== Timings (dummy video driver, no display)"
for runtime in sdl12 compat; do
    preload=
    [ $runtime = compat ] && preload=$compat
    echo "-- $runtime"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LD_PRELOAD=$preload "$build/xzbench" \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out="$out/timings-$runtime.json" --benchmark_out_format=json 2>&1 | tee "$out/timings-$runtime.txt"
done

# One X server for all the whole-process runs, kept up between clients (-noreset).
work=$(mktemp -d "${TMPDIR:-/tmp}/xzbench.XXXXXX")
xvfb_pid=
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=:$(head -n 1 "$work/display")
# The game's settings file of its own, so that no player's settings play a part.
export XDG_CONFIG_HOME="$work/config"
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ns() { date +%s%N; }
# Percent of one core used by process $1 over the next $seconds seconds.
sit() {
    t0=$(now_ns); c0=$(cpu_ticks "$1")
    sleep "$seconds"
    t1=$(now_ns); c1=$(cpu_ticks "$1")
    awk -v c="$((c1 - c0))" -v t="$((t1 - t0))" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * c / hz / (t / 1e9) }'
}
peak_mb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# Starts program $2 (with the arguments in $game_args for the game) on runtime $1 with
# the first-frame probe; sets pid and wid.
launch() {
    rm -f "$work/first"
    preload=$build/xzfirstframe.so
    [ "$1" = compat ] && preload="$preload:$compat"
    XZ_FIRST_FRAME_FILE="$work/first" XZ_T0_NS=$(now_ns) LD_PRELOAD=$preload \
        SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$audio "$2" $([ "$2" = "$build/xzarnok" ] && echo $game_args) \
        >"$work/stdout" 2>"$work/stderr" </dev/null &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^X-Zarnok$' | head -n 1)
    [ -n "$wid" ] || { echo "no window appeared for $2" >&2; cat "$work/stderr" >&2; exit 1; }
    xdotool mousemove --window "$wid" 400 300 windowfocus --sync "$wid"
    i=0
    while [ ! -s "$work/first" ]; do
        i=$((i + 1)); [ $i -gt 100 ] && { echo "$2 pushed no frame" >&2; exit 1; }
        sleep 0.1
    done
}
# The median of five start-ups of program $2 on runtime $1: milliseconds from the
# start to the first frame pushed.
first_frame() {
    : >"$work/firsts"
    for _ in 1 2 3 4 5; do
        launch "$1" "$2"
        cat "$work/first" >>"$work/firsts"
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null || true
    done
    sort -n "$work/firsts" | sed -n 3p
}
finish() {
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1)); [ $i -gt 100 ] && { kill "$pid"; break; }
        sleep 0.1
    done
    wait "$pid" || true
}

results=$out/process.txt
: >"$results"
for display in $displays; do
    # The game's window at factor 1 or 2, or full screen; the floor at the same size.
    game_args=
    unset XZ_FLOOR_FULLSCREEN
    case $display in
    window) export XZARNOK_SCALE=1 XZ_FLOOR_SIZE=800x600 ;;
    x2) export XZARNOK_SCALE=2 XZ_FLOOR_SIZE=1600x1200 ;;
    full) export XZARNOK_SCALE=1 XZ_FLOOR_SIZE=1920x1440 XZ_FLOOR_FULLSCREEN=1 && game_args=-fs ;;
    *) echo "unknown display $display (window, x2, full)" >&2; exit 1 ;;
    esac
for runtime in sdl12 compat; do
    echo "== Whole process on $runtime, $display (Xvfb, $seconds s a sitting, audio driver $audio)"
    first=$(first_frame $runtime "$build/xzfloor")
    launch $runtime "$build/xzfloor"
    sleep 1
    cpu=$(sit "$pid")
    peak=$(peak_mb "$pid")
    xdotool key Escape
    finish
    # The second floor plays the title music as the game does, through SDL_mixer.
    export XZ_FLOOR_MUSIC="$build/data/mus/space_de.mod"
    launch $runtime "$build/xzfloor"
    unset XZ_FLOOR_MUSIC
    sleep 1
    music=$(sit "$pid")
    xdotool key Escape
    finish
    echo "$runtime-$display floor cpu $cpu peak $peak first $first music $music" | tee -a "$results"

    first=$(first_frame $runtime "$build/xzarnok")
    launch $runtime "$build/xzarnok"
    sleep 1
    intro=$(sit "$pid")
    xdotool key space
    sleep 1
    # Up on the first entry changes nothing but keeps the idle intro away.
    (for _ in 1 2 3 4 5; do sleep 2; xdotool key Up; done) &
    upper=$!
    menu=$(sit "$pid")
    wait "$upper"
    xdotool key Return
    sleep 1
    play=$(sit "$pid")
    peak=$(peak_mb "$pid")
    xdotool key Escape
    sleep 1
    xdotool key Escape
    finish
    echo "$runtime-$display game intro $intro menu $menu play $play peak $peak first $first" | tee -a "$results"
done
done

echo "== Against the targets"
awk '
$2 == "floor" { fcpu[$1] = $4; fpeak[$1] = $6; ffirst[$1] = $8; fmusic[$1] = $10 }
$2 == "game"  { intro[$1] = $4; menu[$1] = $6; play[$1] = $8; peak[$1] = $10; first[$1] = $12 }
function verdict(ok) { return ok ? "ok" : "MISSED" }
END {
    for (r in intro) {
        # SDL 1.2.15: the floor with music and 1 point of a core in a window, 2 in full
        # screen (filled); sdl12-compat: its floor with music.
        if (r ~ /^sdl12/) {
            extra = r ~ /full$/ ? 2 : 1
            cap = fmusic[r] + extra; capname = "floor with music + " extra; mcap = 40; mname = "40 MB"
        } else { cap = fmusic[r]; capname = "floor with music"; mcap = fpeak[r] + 25; mname = "floor + 25 MB" }
        printf "%s: floor %.2f %% of a core (with music %.2f %%), %.1f MB, first frame %.0f ms\n", r, fcpu[r], fmusic[r], fpeak[r], ffirst[r]
        printf "  intro %6.2f %%  menu %6.2f %%  play %6.2f %%  (target %s = %.2f %%)  %s %s %s\n",
            intro[r], menu[r], play[r], capname, cap, verdict(intro[r] <= cap), verdict(menu[r] <= cap), verdict(play[r] <= cap)
        printf "  peak memory %.1f MB (target %s = %.1f MB) %s\n", peak[r], mname, mcap, verdict(peak[r] <= mcap)
        printf "  first frame %.0f ms, median of 5 (target 200 ms; the floor takes %.0f ms) %s\n", first[r], ffirst[r], verdict(first[r] <= 200)
    }
}' "$results" | tee "$out/targets.txt"
