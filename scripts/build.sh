#!/bin/sh
# Installs what is missing and builds the game into build/ (the game and its data
# directory land in build/, the executable as build/xzarnok). XZ_WERROR=ON makes every
# warning an error (the test command sets it).
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXZ_WERROR="${XZ_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
