// The ProTracker 4-channel "M.K." module format: the in-memory module and its writer.
// Header words are big-endian and sample lengths are counted in 16-bit words.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

enum {
    MOD_TITLE_BYTES = 20,
    MOD_SAMPLES = 31,
    MOD_SAMPLE_HEADER_BYTES = 30,
    MOD_ORDERS = 128,
    MOD_ROWS = 64,
    MOD_CHANNELS = 4,
    MOD_PATTERN_BYTES = MOD_ROWS * MOD_CHANNELS * 4,
    MOD_HEADER_BYTES = MOD_TITLE_BYTES + MOD_SAMPLES * MOD_SAMPLE_HEADER_BYTES + 2 + MOD_ORDERS + 4,
    MOD_NOTES = 36,  // C-1 .. B-3, the ProTracker range
    MOD_MAX_SAMPLE_BYTES = 131070,
};
static_assert(MOD_SAMPLE_HEADER_BYTES == 22 + 2 + 1 + 1 + 2 + 2, "sample header layout");
static_assert(MOD_HEADER_BYTES == 1084, "module header layout");
static_assert(MOD_PATTERN_BYTES == 1024, "pattern layout");

// ProTracker periods of C-1 .. B-3 at finetune 0. Note 24 (C-3, period 214) plays a sample
// at about 16727 Hz.
static const uint16_t mod_period[MOD_NOTES] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                               428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                               214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
static const double MOD_C3_RATE = 3579545.0 / 214;

// The effects the music uses.
enum {
    FX_ARPEGGIO = 0x0,
    FX_VIBRATO = 0x4,
    FX_PAN = 0x8,
    FX_VOLUME_SLIDE = 0xA,
    FX_POSITION_JUMP = 0xB,  // never written: the game's player ignores module loops
    FX_VOLUME = 0xC,
    FX_BREAK = 0xD,
    FX_SPEED = 0xF,
};

struct ModSample {
    std::string name;          // up to 22 characters
    std::vector<int8_t> data;  // an even number of bytes, at most MOD_MAX_SAMPLE_BYTES
    uint8_t volume = 64;       // 0..64
    uint32_t loop_start = 0;   // bytes, even
    uint32_t loop_len = 0;     // bytes, even; 0 when the sample does not loop
};

// One note slot: sample 1..31 (0 keeps the channel's), period (0: no new note), effect.
struct ModCell {
    uint8_t sample = 0;
    uint16_t period = 0;
    uint8_t effect = 0, param = 0;
};

struct ModPattern {
    ModCell cell[MOD_ROWS][MOD_CHANNELS];
};

struct Module {
    std::string title;                 // up to 20 characters
    ModSample samples[MOD_SAMPLES];    // unused ones stay empty
    std::vector<uint8_t> orders;       // 1..128 pattern numbers, played in turn
    std::vector<ModPattern> patterns;  // exactly as many as the highest order + 1
};

inline void mod_put_be16(std::vector<uint8_t> *b, uint32_t v) {
    b->push_back((uint8_t)(v >> 8));
    b->push_back((uint8_t)v);
}
inline void mod_put_text(std::vector<uint8_t> *b, const std::string &s, size_t n) {
    for (size_t i = 0; i < n; i++)
        b->push_back(i < s.size() ? (uint8_t)s[i] : 0);
}

// Checks that m can be written faithfully; sets *why and returns 0 when not.
inline int mod_check(const Module &m, std::string *why) {
    if (m.orders.empty() || m.orders.size() > MOD_ORDERS) return *why = "1 to 128 orders", 0;
    unsigned highest = 0;
    for (uint8_t o : m.orders)
        highest = o > highest ? o : highest;
    if (m.patterns.size() != highest + 1) return *why = "pattern count is not highest order + 1", 0;
    for (const ModSample &s : m.samples) {
        if (s.data.size() % 2 || s.data.size() > MOD_MAX_SAMPLE_BYTES || s.volume > 64 || s.loop_start % 2 ||
            s.loop_len % 2 || s.loop_start + s.loop_len > s.data.size())
            return *why = "bad sample " + s.name, 0;
    }
    for (const ModPattern &p : m.patterns)
        for (const auto &row : p.cell)
            for (const ModCell &c : row) {
                if (c.sample > MOD_SAMPLES || c.period > 0xFFF || c.effect > 0xF) return *why = "bad cell", 0;
                if (c.effect == FX_POSITION_JUMP) return *why = "position jump", 0;
            }
    return 1;
}

// Serialises m into the bytes of a .mod file; returns 0 (with *why) when m is not valid.
inline int mod_encode(const Module &m, std::vector<uint8_t> *out, std::string *why) {
    if (!mod_check(m, why)) return 0;
    std::vector<uint8_t> &b = *out;
    b.clear();
    mod_put_text(&b, m.title, MOD_TITLE_BYTES);
    for (const ModSample &s : m.samples) {
        mod_put_text(&b, s.name, 22);
        mod_put_be16(&b, (uint32_t)s.data.size() / 2);
        b.push_back(0);  // finetune
        b.push_back(s.volume);
        mod_put_be16(&b, s.loop_len ? s.loop_start / 2 : 0);
        mod_put_be16(&b, s.loop_len ? s.loop_len / 2 : 1);  // one word: no loop
    }
    b.push_back((uint8_t)m.orders.size());
    b.push_back(127);
    for (int i = 0; i < MOD_ORDERS; i++)
        b.push_back(i < (int)m.orders.size() ? m.orders[i] : 0);
    b.insert(b.end(), {'M', '.', 'K', '.'});
    for (const ModPattern &p : m.patterns)
        for (const auto &row : p.cell)
            for (const ModCell &c : row) {
                b.push_back((uint8_t)((c.sample & 0xF0) | (c.period >> 8)));
                b.push_back((uint8_t)c.period);
                b.push_back((uint8_t)(((c.sample & 0x0F) << 4) | c.effect));
                b.push_back(c.param);
            }
    for (const ModSample &s : m.samples)
        for (int8_t v : s.data)
            b.push_back((uint8_t)v);
    return 1;
}

// Writes m to path; returns 1 on success, 0 (with *why) on an invalid module or I/O error.
inline int mod_write(const char *path, const Module &m, std::string *why) {
    std::vector<uint8_t> bytes;
    if (!mod_encode(m, &bytes, why)) return 0;
    FILE *f = fopen(path, "wb");
    if (!f) return *why = "cannot open for writing", 0;
    int ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (fclose(f) != 0) ok = 0;
    if (!ok) *why = "write failed";
    return ok;
}
