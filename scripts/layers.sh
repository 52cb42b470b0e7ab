#!/bin/sh
# Checks that calls run one way through src/ and that globals are declared only in
# their owners' headers; names every offence and exits non-zero when there is one.
#
# The folders, lowest first; each may include from itself and from the folders listed
# with it, nothing else (HACKING.md shows the picture):
#     shell    the program's edges (start-up, clock, display, text, sound)
#     effects  shell
#     play     shell
#     screens  shell effects play
#     app      shell effects play screens
# The one way up: src/play/upcalls.cpp, play's calls into the screens, may include
# from screens as well.
#
# The grid modules of play (the level, the ball's movement, the animations' grid steps,
# the block rules) include no SDL header and make no SDL call, so that the solver and the
# rule tests run them without a screen; their drawing lives in the *_draw files.
#
# Every .cpp that git tracks is also checked for `extern` (other than `extern "C"`): a
# shared global is declared `extern` only in its owner's header.
set -e
cd "$(dirname "$0")/.."

allowed() {
    case $1 in
        shell) echo "shell" ;;
        effects) echo "effects shell" ;;
        play) echo "play shell" ;;
        screens) echo "screens shell effects play" ;;
        app) echo "app shell effects play screens" ;;
        *) echo "" ;;
    esac
}
exception() {
    [ "$1" = src/play/upcalls.cpp ] && [ "$2" = screens ]
}

bad=0
for f in $(git ls-files 'src/*.cpp' 'src/*.h'); do
    [ -f "$f" ] || continue
    folder=$(echo "$f" | cut -d/ -f2)
    ok=$(allowed "$folder")
    if [ -z "$ok" ]; then
        echo "$f: folder src/$folder has no place in the layers (scripts/layers.sh)" >&2
        bad=1
        continue
    fi
    # Every quoted include names its folder first: "play/level.h".
    for target in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/.*/\1/p' "$f" | sort -u); do
        case " $ok " in
            *" $target "*) continue ;;
        esac
        exception "$f" "$target" && continue
        echo "$f: includes from src/$target, which src/$folder may not call" >&2
        bad=1
    done
    if sed -n '/^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/]*"/p' "$f" | grep -q .; then
        echo "$f: a quoted include without its folder (write \"folder/name.h\")" >&2
        bad=1
    fi
done

for m in level ball actions rules; do
    for f in src/play/$m.h src/play/$m.cpp; do
        [ -f "$f" ] || continue
        found=$(sed -e 's://.*$::' "$f" | grep -n -e '#[[:space:]]*include[[:space:]]*<SDL' -e '\bSDL_[A-Za-z_]*[[:space:]]*(' || true)
        if [ -n "$found" ]; then
            echo "$f: a grid module that calls SDL (drawing goes into a *_draw file):" >&2
            echo "$found" | sed 's/^/    line /' >&2
            bad=1
        fi
    done
done

for f in $(git ls-files '*.cpp'); do
    [ -f "$f" ] || continue
    # Comments and string literals do not count; extern "C" is a linkage, not a global.
    found=$(sed -e 's://.*$::' -e 's/"[^"]*"/""/g' "$f" | grep -n '\bextern\b' | grep -v 'extern[[:space:]]*""' || true)
    if [ -n "$found" ]; then
        echo "$f: extern in a .cpp (declare a shared global only in its owner's header):" >&2
        echo "$found" | sed 's/^/    line /' >&2
        bad=1
    fi
done

if [ "$bad" != 0 ]; then
    echo "layers: calls that run the wrong way, SDL in a grid module or an extern outside a header (see above)" >&2
    exit 1
fi
