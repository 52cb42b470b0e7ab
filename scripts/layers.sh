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
# An include is followed one level deep: what an included header includes must be
# allowed to the including file's folder as well.
#
# (The grid modules of play, which make no SDL call, are held to it by the build: they
# compile without SDL's headers and link alone into tests/core_alone.)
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
    # Every quoted include names its folder first: "play/level.h". The headers it includes
    # from src/ bring their own includes along, one level deep.
    direct=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$f" | sort -u)
    for inc in $direct; do
        [ -f "src/$inc" ] || continue
        for deep in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/.*/\1/p' "src/$inc" | sort -u); do
            case " $ok " in
                *" $deep "*) continue ;;
            esac
            exception "$f" "$deep" && continue
            echo "$f: includes src/$inc, which brings in src/$deep, which src/$folder may not call" >&2
            bad=1
        done
    done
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
    echo "layers: calls that run the wrong way or an extern outside a header (see above)" >&2
    exit 1
fi
