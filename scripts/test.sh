#!/bin/sh
# Checks the layout of every source file (scripts/format.sh) and that calls run one way
# through src/ (scripts/layers.sh), then sets up, builds and runs the whole test suite
# headless: on SDL 1.2.15, again on the sdl12-compat runtime, then the Debian packages
# (built from a scratch copy, checked with lintian and the validators, installed and
# started as an unprivileged player), then built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/, where any sanitizer report fails its test),
# then each fuzz harness for a bounded time (scripts/fuzz.sh: build-fuzz/, clang and
# libFuzzer): the level reader, the high-score reader, the replay reader, and play on any
# level file. The suite holds the soak and the real-window test under Xvfb. Exits non-zero
# on any failure.
#
# XZ_FUZZ_SECONDS (default 30) bounds each fuzz run; XZ_SOAK_FRAMES sets the soak's
# frame budget (the soak's own default when unset). Last, a sample of the mutation run
# (scripts/mutate.py): XZ_MUTATION_SAMPLE mutations (default 3, a different choice each
# day; 0 skips it), each of which the suite must catch. Every build treats warnings as
# errors.
#
#   scripts/test.sh              every stage, in order
#   scripts/test.sh STAGE...     only those: checks (layout and layers), sdl, compat, deb,
#                                asan, fuzz, mutate (the game is built first for each)
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
all_stages="checks sdl compat deb asan fuzz mutate"
stages=${*:-$all_stages}
for s in $stages; do
    case " $all_stages " in
        *" $s "*) ;;
        *) echo "test.sh: no stage '$s' (the stages: $all_stages)" >&2; exit 2 ;;
    esac
done
wanted() { case " $stages " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

export XZ_WERROR=ON
./scripts/build.sh
if wanted checks; then
    ./scripts/format.sh
    ./scripts/layers.sh
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
started=$(date +%s)
stage() { echo "== $1 (at $(($(date +%s) - started)) s)"; }

if wanted sdl; then
    stage "Tests on SDL 1.2.15"
    (cd build && ctest --output-on-failure -j"$jobs")
fi

if wanted compat; then
    compat=$(./scripts/compat-lib.sh)
    if [ -z "$compat" ]; then
        echo "sdl12-compat runtime not found (package libsdl1.2-compat)" >&2
        exit 1
    fi
    stage "Tests on sdl12-compat ($compat)"
    (cd build && LD_PRELOAD="$compat" ctest --output-on-failure -j"$jobs")
fi

if wanted deb; then
    stage "Debian packages (dpkg-buildpackage, lintian, installed and started)"
    sh packaging/tests/test_deb.sh "$root"
fi

if wanted asan; then
    stage "Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
    # Leaks inside the third-party libraries are suppressed by name (scripts/lsan.supp,
    # matched against whole allocation stacks, hence the slow unwinder);
    # a leak in the game's own code, any memory error and any undefined behaviour fail.
    export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    cmake -S . -B build-asan -DXZ_SANITIZE=ON -DXZ_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-asan -j"$(nproc)"
    stage "Tests under the sanitizers"
    (cd build-asan && ctest --output-on-failure -j"$jobs")
fi

if wanted fuzz; then
    stage "Fuzzing"
    ./scripts/fuzz.sh "${XZ_FUZZ_SECONDS:-30}s"
fi

sample=${XZ_MUTATION_SAMPLE:-3}
if wanted mutate && [ "$sample" -gt 0 ]; then
    stage "Mutation run, a sample of $sample"
    # After the suite has passed on this tree, the scratch copy skips its own baseline.
    if wanted sdl; then
        ./scripts/mutate.py --sample "$sample" --no-baseline
    else
        ./scripts/mutate.py --sample "$sample"
    fi
fi

stage "All tests passed: $stages"
