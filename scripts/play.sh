#!/bin/sh
# Sets up, builds and starts the game. Options are passed on (for instance -fs).
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/xzarnok "$@"
