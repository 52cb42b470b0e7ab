#!/bin/sh
# The jitter check of every level, with two bots that plan afresh from the real state
# every 8 frames, at a person's pace, while each of their key events lands 0 to 7 frames
# late (about 0 to 110 ms at the game's pace; levelsolve --jitter). The first has seen
# the way: it goes for the recorded solution's hits in their order. The second (--own)
# is not told the order and finds its own way. A level is fair when at least 9 of 10
# seeds of the first bot, and at least 7 of 10 of the second, complete it in time
# without losing a ball. Writes levels/jitter.txt and levels/jitter-own.txt, one line per
# level with the seconds left (or "died", "time") of each seed; exits non-zero when a
# level is unfair. Each seed is a process of its own, as many at once as there are
# cores; each bot takes about an hour of processor time.
#
#   scripts/jitter.sh [build dir] [level ...]      (default build/, every level)
# XZ_JITTER_SEEDS (10) sets the number of seeds; XZ_JITTER_BOTS ("route own") the bots;
# XZ_JITTER_JOBS (the number of cores) how many seeds run at once. With levels named, only
# their lines of the results files are replaced (with the default number of seeds).
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
seeds=${XZ_JITTER_SEEDS:-10}
bots=${XZ_JITTER_BOTS:-route own}
# Every level of the set: levels/level0.txt onwards.
count=0
while [ -f "levels/level$count.txt" ]; do count=$((count + 1)); done
levels=${*:-$(seq 0 $((count - 1)))}
if [ "$build" = build ]; then ./scripts/build.sh; fi
jobs=${XZ_JITTER_JOBS:-$(nproc)}
cmake --build "$build" -j"$jobs" --target data levelsolve
build=$(cd "$build" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for bot in $bots; do
    for n in $levels; do
        for s in $(seq 0 $((seeds - 1))); do echo "$bot $n $s"; done
    done
done | (cd "$build" && xargs -P "$jobs" -L 1 sh -c \
    "flag=; [ \$0 = own ] && flag=--own; ./tools/levelsolve/levelsolve --jitter 1 \$flag --first-seed \$2 \$1 >\"$out/\$0-\$1-\$2.txt\" 2>\"$out/\$0-\$1-\$2.log\" || true")
# One line per level, from its seeds' lines ("<tag> level N (lag 0-L, source H): 1/1 fair;
# S:RESULT"); the lag and the hash of the level's source and solution come with them.
for bot in $bots; do
    case $bot in
        own) tag=own need=7 file=levels/jitter-own.txt what="the bot of its own (--own)" ;;
        *) tag=jitter need=9 file=levels/jitter.txt what="the bot that follows the recorded way" ;;
    esac
    {
        echo "# levelsolve --jitter $seeds, $what: per level, the seeds that completed"
        echo "# it in time without losing a ball (fair at $need in 10), and each seed's seconds left"
        echo "# (died: lost a ball; time: ran out), with the keys' lag in frames and the hash of the"
        echo "# level's source and solution that were played."
        for n in $levels; do
            fair=0
            detail=
            meta=
            for s in $(seq 0 $((seeds - 1))); do
                line=$(grep "^$tag level $n " "$out/$bot-$n-$s.txt" || true)
                r=$(echo "$line" | sed -n "s/^.*; *$s:\(.*\)$/\1/p")
                [ -n "$r" ] || r=none
                [ -n "$meta" ] || meta=$(echo "$line" | sed -n 's/^[a-z]* level [0-9]* \(([^)]*)\):.*$/\1/p')
                case $r in *s) fair=$((fair + 1)) ;; esac
                detail="$detail $s:$r"
            done
            verdict=UNFAIR
            [ $((fair * 10)) -ge $((need * seeds)) ] && verdict=fair
            echo "$tag level $n ${meta:-(none)}: $fair/$seeds $verdict;$detail"
        done
    } >"$out/$bot.txt"
    # A seed that printed no result line did not run (its log says why): nothing is written.
    if grep -q ":none" "$out/$bot.txt"; then
        cat "$out/$bot.txt"
        cat "$(ls "$out"/*.log | head -1)" >&2
        echo "jitter.sh: runs of the $bot bot gave no result; levels/ left as it was" >&2
        exit 1
    fi
    if [ -z "$*" ]; then
        cp "$out/$bot.txt" "$file"
    elif [ "$seeds" = 10 ]; then
        # Only the levels run: their new lines in place of the old ones (or added), in the
        # order of the levels, under the new header.
        [ -f "$file" ] || : >"$file"
        awk -v count="$count" -v tag="$tag" '
            FNR == NR { if ($0 ~ /^#/) head = head $0 "\n"; else line[$3] = $0; next }
            $1 == tag && $2 == "level" && !($3 in line) { line[$3] = $0 }
            END { printf "%s", head; for (n = 0; n < count; n++) if (n in line) print line[n] }' \
            "$out/$bot.txt" "$file" >"$out/$bot.merged"
        cp "$out/$bot.merged" "$file"
    fi
    cat "$out/$bot.txt"
done
for bot in $bots; do cat "$out/$bot.txt"; done | grep -q UNFAIR && exit 1
exit 0
