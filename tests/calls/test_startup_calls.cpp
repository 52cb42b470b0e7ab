// The program's start-up as it reaches SDL: the audio request and the mixer's channels,
// the video mode with and without the full-screen switch, the caption, and the pointer
// hidden before the intro. Each case runs the program itself with its calls logged.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the program with args and returns its call log (empty when it did not exit 0).
std::vector<std::string> program_calls(const std::string &args) {
    std::string log = std::string(testing::TempDir()) + "calls." + std::to_string(getpid()) + ".log";
    std::string cmd = "XZ_CALL_LOG='" + log +
                      "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" XZ_BINARY_DIR "/xzarnok_calls' " +
                      args + " >/dev/null 2>&1 </dev/null";
    std::vector<std::string> lines;
    if (system(cmd.c_str()) != 0) return lines;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    unlink(log.c_str());
    return lines;
}

int index_of(const std::vector<std::string> &lines, const std::string &line) {
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i] == line) return (int)i;
    return -1;
}

}  // namespace

TEST(StartUpCalls, AudioVideoAndPointerReachSdlAsAsked) {
    const struct {
        const char *args;
        unsigned flags;
    } cases[] = {
        {"", 0},
        {"-fs", SDL_FULLSCREEN},
        {"--fullscreen", SDL_FULLSCREEN},
    };
    for (const auto &c : cases) {
        std::vector<std::string> calls = program_calls(c.args);
        ASSERT_FALSE(calls.empty()) << "the program with '" << c.args << "' did not run to its end";
        // One 16-bit video mode (its size follows the desktop), full screen as asked.
        int modes = 0;
        for (const std::string &l : calls) {
            int w, h, bpp;
            unsigned flags;
            if (sscanf(l.c_str(), "video %d %d %d %x", &w, &h, &bpp, &flags) != 4) continue;
            modes++;
            EXPECT_EQ(16, bpp) << c.args;
            EXPECT_EQ(c.flags, flags & SDL_FULLSCREEN) << c.args;
        }
        EXPECT_EQ(1, modes) << c.args;
        // 44200 Hz, signed 16-bit little-endian (AUDIO_S16LSB), stereo, 4096-sample chunks.
        int audio = index_of(calls, "audio 44200 0x8010 2 4096");
        EXPECT_GE(audio, 0) << c.args;
        int channels = index_of(calls, "channels 4");
        EXPECT_GT(channels, audio) << "four mixing channels, once the device is open";
        EXPECT_GE(index_of(calls, "caption X-Zarnok"), 0);
        int hidden = index_of(calls, "cursor 0");
        int intro = index_of(calls, "open intro.bmp");
        EXPECT_GE(hidden, 0) << "the pointer is hidden";
        EXPECT_GT(intro, hidden) << "the pointer is hidden before the intro";
    }
}
