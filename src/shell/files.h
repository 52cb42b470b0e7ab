// The files the game reads, opened only when they are regular files: a FIFO, a device or
// a directory in a file's place is refused at once instead of blocking the game.
#pragma once
#include <cstdio>

// Opens path for reading when it is a regular file, without waiting on anything else.
// Null otherwise, with the reason in why (size bytes) when why is given.
FILE *open_regular(const char *path, char *why = nullptr, int size = 0);
