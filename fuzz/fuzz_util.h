// Helpers shared by the fuzz harnesses: an input as a read-only stream in memory, for
// the readers; a scratch directory of the process's own and the writing of an input as a
// file there, for the game that reads its level by name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The size bytes of data as a stream opened for reading (an empty one when size is 0);
// aborts when none can be opened. Closed with fclose.
FILE *fuzz_memory_file(const uint8_t *data, size_t size);
// The scratch directory (created on first use, removed at exit).
const std::string &fuzz_scratch_dir();
// Writes size bytes of data to the file name inside the scratch directory and
// returns its path; aborts when the file cannot be written.
std::string fuzz_write_input(const char *name, const uint8_t *data, size_t size);
// Aborts with a message naming the broken property; the fuzzer reports it as a crash.
[[noreturn]] void fuzz_fail(const char *what);
