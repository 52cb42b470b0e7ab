// Helpers shared by the fuzz harnesses: a scratch directory of the process's own and
// the writing of one input as a file there, since the readers take file names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The scratch directory (created on first use, removed at exit).
const std::string &fuzz_scratch_dir();
// Writes size bytes of data to the file name inside the scratch directory and
// returns its path; aborts when the file cannot be written.
std::string fuzz_write_input(const char *name, const uint8_t *data, size_t size);
// Aborts with a message naming the broken property; the fuzzer reports it as a crash.
[[noreturn]] void fuzz_fail(const char *what);
