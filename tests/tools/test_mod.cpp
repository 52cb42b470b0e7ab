// The MOD writer's byte layout, and the structure and playing time of the six modules the
// build writes into data/mus.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <set>
#include "../../tools/audio/modfile.h"

namespace {

// High byte first, whatever the host's byte order: bytes 0x01 0xAC give 428. It checks no bounds,
// so callers must know that at + 1 lies inside b.
unsigned be16(const std::vector<uint8_t> &b, size_t at) { return (b[at] << 8) | b[at + 1]; }

// What a structural read of a module file finds; `error` is empty when it is sound.
struct ModInfo {
    std::string error;
    int song_length = 0, patterns = 0;
    double seconds = 0;
    // Jumps are counted but not followed, so seconds is the real playing time only while this
    // stays 0.
    int position_jumps = 0;
};

// Reads the header, checks the size against the patterns and sample lengths, and plays
// the order through once, following speed, tempo and breaks, to time it.
ModInfo inspect(const std::vector<uint8_t> &b) {
    ModInfo m;
    // This check comes first because the fixed header offsets read below need a full header. Each
    // failure sets error through the comma operator and returns m as filled so far, so seconds is
    // still 0 then.
    if (b.size() < MOD_HEADER_BYTES) return m.error = "shorter than the header", m;
    if (memcmp(&b[1080], "M.K.", 4) != 0) return m.error = "no M.K. signature", m;
    m.song_length = b[950];
    if (m.song_length < 1 || m.song_length > 128) return m.error = "bad song length", m;
    int highest = 0;
    // The whole order table is scanned, not just the first song_length entries, so a pattern named
    // only past the song's end counts too. Orders 0, 3, 1 give a highest of 3 and so 4 patterns.
    for (int i = 0; i < MOD_ORDERS; i++)
        highest = std::max(highest, (int)b[952 + i]);
    m.patterns = highest + 1;
    size_t samples = 0;
    for (int i = 0; i < MOD_SAMPLES; i++) {
        size_t h = 20 + i * MOD_SAMPLE_HEADER_BYTES;
        // Length, loop start and loop length are stored in two-byte words, hence the doubling when
        // the sample bytes are summed.
        unsigned len = be16(b, h + 22), vol = b[h + 25], ls = be16(b, h + 26), ll = be16(b, h + 28);
        if (vol > 64) return m.error = "sample volume over 64", m;
        // A loop length of 1 means no loop, so only longer ones are checked. The fixture's loop
        // ends at word 10 + 30 = 40 of 50.
        if (ll > 1 && ls + ll > len) return m.error = "loop beyond its sample", m;
        samples += 2 * (size_t)len;
    }
    // The match must be exact. It also keeps the row reads below inside the buffer, since every
    // order entry is below m.patterns.
    if (b.size() != MOD_HEADER_BYTES + (size_t)m.patterns * MOD_PATTERN_BYTES + samples)
        return m.error = "size is not header + patterns + samples", m;

    // The format's defaults until a song sets its own: a row then lasts 6 * 2.5 / 125 = 0.12
    // seconds, and a full 64-row pattern 7.68.
    int speed = 6, tempo = 125;
    for (int o = 0; o < m.song_length; o++) {
        for (int r = 0; r < MOD_ROWS; r++) {
            const uint8_t *row = &b[MOD_HEADER_BYTES + b[952 + o] * MOD_PATTERN_BYTES + r * 16];
            int brk = 0;
            for (int c = 0; c < MOD_CHANNELS; c++) {
                int fx = row[c * 4 + 2] & 0x0F, param = row[c * 4 + 3];
                // Effect F serves both settings: parameters below 0x20 set the speed in ticks per
                // row, the others the tempo. Zero is ignored, which also keeps the division below
                // from meeting a zero tempo.
                if (fx == 0xF && param) (param < 0x20 ? speed : tempo) = param;
                if (fx == 0xB) m.position_jumps++;
                if (fx == 0xD) brk = 1;
            }
            // Added after all channels are read, so a speed change counts from its own row, and a
            // row holding a break is still timed in full before the next order starts.
            m.seconds += speed * 2.5 / tempo;
            if (brk) break;
        }
    }
    return m;
}

// A module that keeps every rule the writer checks, so that each refusal case can break just one.
// Index 16 is sample 17, as cells count samples from 1; loop values here are in bytes, and four
// patterns match the highest order, 3.
Module small_module() {
    Module m;
    m.title = "fixture";
    m.orders = {0, 3, 1};
    m.patterns.resize(4);
    m.samples[16].name = "lead";
    m.samples[16].data.assign(100, 5);
    m.samples[16].volume = 40;
    m.samples[16].loop_start = 20;
    m.samples[16].loop_len = 60;
    ModCell &c = m.patterns[3].cell[5][2];
    c.sample = 17;
    c.period = 428;
    c.effect = FX_VOLUME;
    c.param = 0x20;
    return m;
}

// A file that cannot be opened gives an empty vector, which callers must check before reading from
// it.
std::vector<uint8_t> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const char *const modules[] = {"space_de", "planets", "ball_1", "ball_2", "ball_3", "ball_4"};

}  // namespace

TEST(ModWriter, LaysOutHeaderOrdersPatternsAndSamples) {
    std::vector<uint8_t> b;
    std::string why;
    ASSERT_TRUE(mod_encode(small_module(), &b, &why)) << why;
    ModInfo info = inspect(b);
    EXPECT_EQ(info.error, "");
    EXPECT_EQ(b.size(), 1084u + 4 * 1024 + 100);
    EXPECT_EQ(info.song_length, 3);
    EXPECT_EQ(info.patterns, 4);
    EXPECT_EQ(b[951], 127);
    EXPECT_EQ(b[953], 3);
    EXPECT_EQ(b[954], 1);
    EXPECT_EQ(b[955], 0);
    EXPECT_EQ(std::string((const char *)b.data(), 7), "fixture");
    // Sample 17: 50 words, volume 40, loop from word 10 for 30 words.
    size_t h = 20 + 16 * 30;
    EXPECT_EQ(std::string((const char *)&b[h], 4), "lead");
    EXPECT_EQ(be16(b, h + 22), 50u);
    EXPECT_EQ(b[h + 25], 40);
    EXPECT_EQ(be16(b, h + 26), 10u);
    EXPECT_EQ(be16(b, h + 28), 30u);
    // An unused sample has no length and the one-word "no loop".
    EXPECT_EQ(be16(b, 20 + 22), 0u);
    EXPECT_EQ(be16(b, 20 + 28), 1u);
    // Pattern 3, row 5, channel 2: sample 17, period 428, effect C20.
    size_t cell = 1084 + 3 * 1024 + 5 * 16 + 2 * 4;
    // The sample number is split over two bytes: 17 is 0x11 and 428 is 0x1AC, so this byte joins
    // the sample's high nibble to the period's top digit. The third byte joins the low nibble to
    // effect C.
    EXPECT_EQ(b[cell], 0x11);
    EXPECT_EQ(b[cell + 1], 0xAC);
    EXPECT_EQ(b[cell + 2], 0x1C);
    EXPECT_EQ(b[cell + 3], 0x20);
    EXPECT_EQ(b[1084 + 4 * 1024], 5);  // the sample data follows the last pattern
}

TEST(ModWriter, RefusesWhatItCannotWriteFaithfully) {
    struct Case {
        const char *what;
        void (*spoil)(Module *);
    } cases[] = {
        {"a pattern too many", [](Module *m) { m->patterns.resize(5); }},
        {"a pattern too few", [](Module *m) { m->patterns.resize(3); }},
        {"no orders", [](Module *m) { m->orders.clear(); }},
        {"a backward jump", [](Module *m) { m->patterns[1].cell[63][0].effect = FX_POSITION_JUMP; }},
        {"an odd sample length", [](Module *m) { m->samples[16].data.push_back(0); }},
        {"a loop past the end", [](Module *m) { m->samples[16].loop_len = 90; }},
        {"volume over 64", [](Module *m) { m->samples[16].volume = 65; }},
    };
    // Every case spoils a fresh copy, so no change carries over. The loop case, for one, ends at
    // 20 + 90 = 110 in 100 bytes of data.
    for (const Case &c : cases) {
        Module m = small_module();
        c.spoil(&m);
        std::vector<uint8_t> b;
        std::string why;
        EXPECT_FALSE(mod_encode(m, &b, &why)) << c.what;
    }
}

TEST(GeneratedModules, AreSoundAndPlayBetween45And120SecondsWithoutJumps) {
    for (const char *name : modules) {
        std::vector<uint8_t> b = read_file(std::string("./data/mus/") + name + ".mod");
        ASSERT_FALSE(b.empty()) << name;
        ModInfo info = inspect(b);
        EXPECT_EQ(info.error, "") << name;
        EXPECT_EQ(info.position_jumps, 0) << name;
        EXPECT_GE(info.seconds, 45) << name;
        EXPECT_LE(info.seconds, 120) << name;
    }
}

TEST(GeneratedModules, DifferInTempoOrSpeed) {
    // Row lengths are compared, not the settings themselves: speed 6 at tempo 120 and speed 5 at
    // tempo 100 both give 0.125 and would count once.
    std::set<double> row_lengths;
    for (const char *name : modules) {
        std::vector<uint8_t> b = read_file(std::string("./data/mus/") + name + ".mod");
        ASSERT_GE(b.size(), (size_t)MOD_HEADER_BYTES + MOD_PATTERN_BYTES) << name;
        int speed = 6, tempo = 125;
        // Only the first row of the first pattern played is read, so a module must set its speed
        // or tempo there for it to count here.
        const uint8_t *row = &b[MOD_HEADER_BYTES + b[952] * MOD_PATTERN_BYTES];
        for (int c = 0; c < MOD_CHANNELS; c++)
            if ((row[c * 4 + 2] & 0x0F) == 0xF && row[c * 4 + 3])
                (row[c * 4 + 3] < 0x20 ? speed : tempo) = row[c * 4 + 3];
        row_lengths.insert(speed * 2.5 / tempo);
    }
    EXPECT_EQ(row_lengths.size(), 6u);
}

TEST(GeneratedModules, LoadWithTheMixersMusicLoader) {
    // SDL picks its driver when audio starts, so this must come before the init below; the dummy
    // driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int was_up = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    int spec_rate;
    Uint16 spec_format;
    int spec_channels;
    // The mixer may already be open for the game (a whole-suite run); then reuse it.
    int opened_here = !Mix_QuerySpec(&spec_rate, &spec_format, &spec_channels);
    if (opened_here) {
        if (!was_up) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        }
        ASSERT_EQ(Mix_OpenAudio(44200, AUDIO_S16LSB, 2, 4096), 0) << Mix_GetError();
    }
    for (const char *name : modules) {
        std::string path = std::string("./data/mus/") + name + ".mod";
        Mix_Music *m = Mix_LoadMUS(path.c_str());
        // A failed load does not end the test, so the remaining modules are still tried and the
        // clean-up below still runs.
        EXPECT_NE(m, nullptr) << path << ": " << Mix_GetError();
        if (m) Mix_FreeMusic(m);
    }
    // Only what this test opened is closed, the mixer before the audio subsystem, so a mixer
    // already in use by the rest of the suite stays open.
    if (opened_here) {
        Mix_CloseAudio();
        if (!was_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}
