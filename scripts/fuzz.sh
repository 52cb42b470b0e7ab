#!/bin/sh
# Runs each fuzz harness in turn for a bounded time (build-fuzz/: clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer): the level reader, the high-score
# reader, the replay reader, and play on any level file (in the game built into build/).
# New inputs go to build-fuzz/found-<corpus>/; the kept corpus in fuzz/corpus/ is only
# read. A fault stops the run: its input is in build-fuzz/artifacts/, named with the log's
# end, and the script exits non-zero. Each harness's executions and speed are printed.
#
#   scripts/fuzz.sh MINUTES [HARNESS...]   MINUTES for each (or "30s" for 30 seconds);
#                                          the harnesses: level highscores play replay
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
usage="usage: scripts/fuzz.sh MINUTES [HARNESS...] (MINUTES may be Ns for N seconds)"
arg=${1-}
case "$arg" in
    *s) count=${arg%s} unit=1 ;;
    *) count=$arg unit=60 ;;
esac
case "$count" in
    "" | *[!0-9]*) echo "$usage" >&2; exit 2 ;;
esac
seconds=$((count * unit))
[ "$seconds" -gt 0 ] || { echo "$usage" >&2; exit 2; }
shift

# Each harness with its corpus directory.
targets="level:level highscores:highscore play:play replay:replay"
if [ $# -gt 0 ]; then
    chosen=""
    for h in "$@"; do
        # shellcheck disable=SC2086 # one target a word
        t=$(printf '%s\n' $targets | grep "^$h:") || { echo "fuzz.sh: no harness '$h' ($usage)" >&2; exit 2; }
        chosen="$chosen $t"
    done
    targets=$chosen
fi

./scripts/build.sh
cmake -S fuzz -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DXZ_WERROR=ON >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build build-fuzz -j"$jobs"

# Scratch files in memory when there is a tmpfs for them.
scratch=/dev/shm
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch=${TMPDIR:-/tmp}
mkdir -p build-fuzz/artifacts
# fuzz_play plays in a game directory of its own made from the build's data (it moves
# into it, hence the absolute paths).
export XZ_FUZZ_DATA="$root/build/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for target in $targets; do
    harness=${target%%:*}
    corpus=${target#*:}
    mkdir -p "build-fuzz/found-$corpus"
    log="build-fuzz/fuzz_$harness.log"
    echo "-- fuzz_$harness for $seconds s"
    if ! TMPDIR=$scratch ./build-fuzz/fuzz_"$harness" -max_total_time="$seconds" -timeout=60 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$root/build-fuzz/artifacts/$harness-" \
            "$root/build-fuzz/found-$corpus" "$root/fuzz/corpus/$corpus" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "fuzz_$harness found a fault: the input is in build-fuzz/artifacts/ ($log);" \
             "once mended, keep it in fuzz/corpus/$corpus/ as a regression case" >&2
        exit 1
    fi
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|Done)' "$log" || true
done
