#!/bin/sh
# Prints the path of the sdl12-compat runtime's libSDL-1.2.so.0 (package libsdl1.2-compat).
dpkg -L libsdl1.2-compat 2>/dev/null | grep '/libSDL-1.2.so.0$' | head -n 1
