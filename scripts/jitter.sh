#!/bin/sh
# The jitter check of every level: a bot that plans afresh from the real state every 8
# frames, at a person's pace, while each of its key events lands 0 to 4 frames late
# (levelsolve --jitter). A level is fair when at least 9 of 10 seeds complete it in time
# without losing a ball. Writes levels/jitter.txt, one line per level with the seconds
# left (or "died", "time") of each seed; exits non-zero when a level is unfair. Each seed
# is a process of its own, as many at once as there are cores; the whole check takes
# about an hour of processor time.
#
#   scripts/jitter.sh [build dir] [level ...]      (default build/, every level)
# XZ_JITTER_SEEDS (10) sets the number of seeds.
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
seeds=${XZ_JITTER_SEEDS:-10}
# Every level of the set: levels/level0.txt onwards.
count=0
while [ -f "levels/level$count.txt" ]; do count=$((count + 1)); done
levels=${*:-$(seq 0 $((count - 1)))}
if [ "$build" = build ]; then ./scripts/build.sh; fi
cmake --build "$build" -j"$(nproc)" --target data_levels levelsolve
build=$(cd "$build" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for n in $levels; do
    for s in $(seq 0 $((seeds - 1))); do echo "$n $s"; done
done | (cd "$build" && xargs -P "$(nproc)" -L 1 sh -c \
    "./tools/levelsolve/levelsolve --jitter 1 --first-seed \$1 \$0 >\"$out/\$0-\$1.txt\" 2>\"$out/\$0-\$1.log\" || true")
# One line per level, from its seeds' lines ("jitter level N: 1/1 fair; S:RESULT").
{
    echo "# levelsolve --jitter $seeds: per level, the seeds that completed it in time without"
    echo "# losing a ball, and each seed's seconds left (died: lost a ball; time: ran out)."
    for n in $levels; do
        fair=0
        detail=
        for s in $(seq 0 $((seeds - 1))); do
            r=$(sed -n "s/^jitter level $n: .*; *$s:\(.*\)$/\1/p" "$out/$n-$s.txt")
            [ -n "$r" ] || r=none
            case $r in *s) fair=$((fair + 1)) ;; esac
            detail="$detail $s:$r"
        done
        verdict=UNFAIR
        [ $((fair * 10)) -ge $((9 * seeds)) ] && verdict=fair
        echo "jitter level $n: $fair/$seeds $verdict;$detail"
    done
} >"$out/all.txt"
if [ -z "$*" ]; then cp "$out/all.txt" levels/jitter.txt; fi
cat "$out/all.txt"
! grep -q UNFAIR "$out/all.txt"
