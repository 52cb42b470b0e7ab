// The replay file, read and written field by field.
#include "play/replay.h"

#include <cstring>
#include "shell/bytes.h"

// The header: signature, format, version (3), start level, lives, timer phase, truncated,
// score, seed, end poll, event count; an event: poll, key, kind and a byte that is 0.
static_assert(4 + 2 + 3 + 1 + 1 + 1 + 1 + 4 + 4 + 4 + 4 == REPLAY_HEADER_SIZE, "the header's fields");
static_assert(4 + 2 + 1 + 1 == REPLAY_EVENT_SIZE, "an event's fields");
// At the full 8000 events a file takes 29 + 8 * 8000 = 64029 bytes.
static_assert(REPLAY_HEADER_SIZE + REPLAY_EVENT_SIZE * REPLAY_MAX_EVENTS < 65536, "a replay under 64 KB");

// The first write that fails clears ok, which skips all the later ones, so a failure leaves a
// partial file behind. The caller keeps r->count within REPLAY_MAX_EVENTS, as the event loop does
// not check it, and closes f itself, where buffered bytes may still fail to reach the disk.
int write_replay(FILE *f, const Replay *r) {
    int ok = fwrite(REPLAY_SIGNATURE, 1, 4, f) == 4 && write_u16le(f, REPLAY_FORMAT);
    for (int i = 0; i < 3 && ok; i++)
        ok = write_u8(f, r->version[i]);
    // The cast keeps the bits of a negative score, and read_replay casts them back to int32_t.
    ok = ok && write_u8(f, r->start_level) && write_u8(f, r->lives) && write_u8(f, r->timer_phase) &&
         write_u8(f, r->truncated) && write_u32le(f, (uint32_t)r->score) && write_u32le(f, r->seed) &&
         write_u32le(f, r->end_poll) && write_u32le(f, r->count);
    for (uint32_t i = 0; i < r->count && ok; i++) {
        const ReplayEvent &e = r->events[i];
        ok = write_u32le(f, e.poll) && write_u16le(f, e.key) && write_u8(f, e.kind) && write_u8(f, 0);
    }
    return ok;
}

// Sets the reason of a refusal; returns 0.
static int refuse(char *why, int size, const char *reason) {
    snprintf(why, (size_t)size, "%s", reason);
    return 0;
}

// Fills r while it checks, so after a 0 r may hold part of a refused file and must not be played.
int read_replay(FILE *f, Replay *r, int levels, char *why, int size) {
    char sig[4];
    uint16_t format = 0;
    uint32_t score = 0;
    if (read_bytes(f, sig, 4) != 4 || memcmp(sig, REPLAY_SIGNATURE, 4) != 0)
        return refuse(why, size, "not a replay: its first bytes are not the replay signature");
    if (!read_u16le(f, &format)) return refuse(why, size, "the file ends inside its header");
    // Checked before any further field is read, since the layout that follows is known for this
    // format alone.
    if (format != REPLAY_FORMAT) {
        snprintf(why, (size_t)size, "a replay of format %u, which this game does not know (it reads %d)",
                 (unsigned)format, REPLAY_FORMAT);
        return 0;
    }
    int ok = 1;
    for (int i = 0; i < 3 && ok; i++)
        ok = read_u8(f, &r->version[i]);
    ok = ok && read_u8(f, &r->start_level) && read_u8(f, &r->lives) && read_u8(f, &r->timer_phase) &&
         read_u8(f, &r->truncated) && read_u32le(f, &score) && read_u32le(f, &r->seed) &&
         read_u32le(f, &r->end_poll) && read_u32le(f, &r->count);
    if (!ok) return refuse(why, size, "the file ends inside its header");
    r->score = (int32_t)score;
    // The start level is an index from 0: with 50 levels, 49 passes and 50 is refused, shown to
    // the player as level 51.
    if (r->start_level >= levels) {
        snprintf(why, (size_t)size, "it starts at level %d, and the game has levels 1 to %d",
                 r->start_level + 1, levels);
        return 0;
    }
    // The count comes from the file and bounds the loop below; without this test a larger one
    // would write past the end of r->events.
    if (r->count > REPLAY_MAX_EVENTS) {
        snprintf(why, (size_t)size, "it holds %u events, more than the %d a replay may hold",
                 (unsigned)r->count, REPLAY_MAX_EVENTS);
        return 0;
    }
    // Starting at 0 refuses a first event at poll 0, as polls count from 1. Polls must strictly
    // rise, so 7 followed by 7 is refused too: a poll takes one event at most.
    uint32_t last = 0;
    for (uint32_t i = 0; i < r->count; i++) {
        ReplayEvent &e = r->events[i];
        uint8_t zero = 0;
        if (!read_u32le(f, &e.poll) || !read_u16le(f, &e.key) || !read_u8(f, &e.kind) || !read_u8(f, &zero)) {
            snprintf(why, (size_t)size, "the file ends inside event %u of %u", (unsigned)i + 1,
                     (unsigned)r->count);
            return 0;
        }
        if (e.poll <= last) {
            snprintf(why, (size_t)size, "event %u comes at poll %u, not after the one before (%u)",
                     (unsigned)i + 1, (unsigned)e.poll, (unsigned)last);
            return 0;
        }
        if (e.kind > REPLAY_FOCUS_LOST || zero != 0) {
            snprintf(why, (size_t)size, "event %u is of no known kind", (unsigned)i + 1);
            return 0;
        }
        last = e.poll;
    }
    // The last event may fall on the end poll itself: with last 120, an end of 120 passes and 119
    // does not.
    if (r->count && r->end_poll < last) {
        snprintf(why, (size_t)size, "its last event comes at poll %u, after the game's end at poll %u",
                 (unsigned)last, (unsigned)r->end_poll);
        return 0;
    }
    if (fgetc(f) != EOF) return refuse(why, size, "the file goes on after its last event");
    return 1;
}
