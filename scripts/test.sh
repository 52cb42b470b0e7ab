#!/bin/sh
# Sets up, builds and runs the whole test suite headless: once on SDL 1.2.15 and once
# more on the sdl12-compat runtime.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

echo "== Tests on SDL 1.2.15"
(cd build && ctest --output-on-failure -j"$jobs")

compat=$(./scripts/compat-lib.sh)
if [ -z "$compat" ]; then
    echo "sdl12-compat runtime not found (package libsdl1.2-compat)" >&2
    exit 1
fi
echo "== Tests on sdl12-compat ($compat)"
(cd build && LD_PRELOAD="$compat" ctest --output-on-failure -j"$jobs")
