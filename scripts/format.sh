#!/bin/sh
# Checks that every C and C++ file git tracks is laid out as .clang-format says, and
# names the files that are not; with --fix, lays them out in place instead.
set -e
cd "$(dirname "$0")/.."
files=$(git ls-files '*.c' '*.cpp' '*.h')
if [ "$1" = "--fix" ]; then
    echo "$files" | xargs clang-format -i
    exit 0
fi
bad=""
for f in $files; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
done
if [ -n "$bad" ]; then
    echo "not laid out as .clang-format says (scripts/format.sh --fix):$bad" >&2
    exit 1
fi
