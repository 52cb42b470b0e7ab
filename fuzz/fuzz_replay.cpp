// Fuzz harness for the replay reader, fed from memory (no file per input): any byte string
// is either refused with a reason or read into a replay whose every event is in order and
// of a known kind, which written again gives back the very same bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "fuzz_util.h"
#include "play/replay.h"

// Enough levels for any start level the reader meets, so that the format alone decides.
enum { FUZZ_LEVELS = 18 };

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = fmemopen((void *)data, size, "rb");
    if (!f) return 0;  // fmemopen takes no empty buffer on some C libraries
    static Replay r;
    char why[200] = "";
    int ok = read_replay(f, &r, FUZZ_LEVELS, why, sizeof why);
    fclose(f);
    if (!ok) {
        if (!why[0] || strchr(why, '\n')) fuzz_fail("a refused replay has no one-line reason");
        return 0;
    }
    if (r.start_level >= FUZZ_LEVELS || r.count > REPLAY_MAX_EVENTS)
        fuzz_fail("a read replay is out of range");
    for (uint32_t i = 0; i < r.count; i++)
        if (r.events[i].kind > REPLAY_FOCUS_LOST || (i && r.events[i].poll <= r.events[i - 1].poll))
            fuzz_fail("a read replay's events are out of order or of no kind");
    char *out = nullptr;
    size_t out_size = 0;
    FILE *w = open_memstream(&out, &out_size);
    if (!w || !write_replay(w, &r)) fuzz_fail("a read replay cannot be written");
    fclose(w);
    if (out_size != size || memcmp(out, data, size) != 0) fuzz_fail("a read replay writes back other bytes");
    free(out);
    return 0;
}
