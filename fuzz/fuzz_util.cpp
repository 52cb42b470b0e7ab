// Inputs in memory and scratch files for the fuzz harnesses.
#include "fuzz_util.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

FILE *fuzz_memory_file(const uint8_t *data, size_t size) {
    static uint8_t none;
    // An empty input may come with a null data pointer, so a static byte stands in; size stays 0
    // and the first read meets end of file.
    FILE *f = fmemopen(size ? (void *)data : &none, size, "rb");
    if (!f) fuzz_fail("cannot open the input as a stream in memory");
    return f;
}

static std::string scratch;

static void remove_scratch() {
    if (scratch.empty()) return;
    std::string cmd = "rm -rf '" + scratch + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", scratch.c_str());
}

const std::string &fuzz_scratch_dir() {
    if (scratch.empty()) {
        const char *tmp = getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/xzfuzz.XXXXXX";
        if (!mkdtemp(&templ[0])) fuzz_fail("cannot create the scratch directory");
        scratch = templ;
        // Reached once per process, since scratch is no longer empty afterwards.
        atexit(remove_scratch);
    }
    return scratch;
}

std::string fuzz_write_input(const char *name, const uint8_t *data, size_t size) {
    std::string path = fuzz_scratch_dir() + "/" + name;
    // Truncates, so a shorter input keeps no tail of the previous one; subdirectories in name must
    // already exist.
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) fuzz_fail("cannot write the input file");
    if (size && fwrite(data, 1, size, f) != size) fuzz_fail("cannot write the input file");
    // Buffered bytes may reach the disk only here, so a write error can first show at the close.
    if (fclose(f) != 0) fuzz_fail("cannot write the input file");
    return path;
}

void fuzz_fail(const char *what) {
    fprintf(stderr, "fuzz property broken: %s\n", what);
    // Skips the atexit handlers, so the scratch directory stays.
    abort();
}
