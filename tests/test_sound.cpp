// The sound catalogue's rules: nothing at all without audio, the four effect channels,
// keeping and halting music, the jingle's draw, and real mixed output through the disk driver.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "harness.h"
#include "shell/sound.h"
#include "shell/startup.h"

namespace {

// Opens the mixer on a driver of the test's choice and closes it again afterwards. When
// the game's own audio is open (the whole suite in one process), it is closed first and
// opened again, with its catalogue, at the end.
struct Audio : testing::Test {
    int game_audio = 0;
    std::string disk_file;

    void SetUp() override {
        game_audio = audio_open;
        if (audio_open) {
            free_sounds();
            Mix_CloseAudio();
            audio_open = 0;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Opens audio as init does: 44200 Hz, 16-bit, stereo, 4096 frames, four channels.
    void open(const char *driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44200, AUDIO_S16LSB, 2, 4096), 0) << Mix_GetError();
        Mix_AllocateChannels(4);
        audio_open = 1;
    }
    // Opens the disk driver, writing the mix as fast as it can into a temporary file.
    void open_disk() {
        char name[] = "/tmp/xz_mixXXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        disk_file = name;
        setenv("SDL_DISKAUDIOFILE", name, 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        open("disk");
    }
    void close_audio() {
        if (audio_open) {
            free_sounds();
            Mix_CloseAudio();
            audio_open = 0;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void TearDown() override {
        close_audio();
        if (!disk_file.empty()) remove(disk_file.c_str());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (game_audio) {
            SDL_InitSubSystem(SDL_INIT_AUDIO);
            if (Mix_OpenAudio(44200, AUDIO_S16LSB, 2, 4096) == 0) {
                Mix_AllocateChannels(4);
                audio_open = 1;
                load_sounds();
            }
        }
    }
    // The largest absolute 16-bit sample the disk driver wrote.
    int disk_peak() {
        std::ifstream in(disk_file, std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
        int peak = 0;
        for (size_t i = 0; i + 1 < b.size(); i += 2)
            peak = std::max(peak, abs((int16_t)((uint8_t)b[i] | ((uint8_t)b[i + 1] << 8))));
        return peak;
    }
};

// The sequence rand() would give after srand(seed), skipping `skip` draws.
int rand_after(unsigned seed, int skip) {
    srand(seed);
    for (int i = 0; i < skip; i++)
        rand();
    return rand();
}

}  // namespace

TEST_F(Audio, WithoutAudioNothingLoadsPlaysOrDrawsRand) {
    ASSERT_EQ(audio_open, 0);
    load_sounds();
    for (Mix_Chunk *c : {snd_bounce, snd_hit, snd_color, snd_kill, snd_dissolve, snd_push})
        EXPECT_EQ(c, nullptr);
    for (Mix_Music *m : {mus_title, mus_end, mus_level[0], mus_level[1], mus_level[2], mus_level[3]})
        EXPECT_EQ(m, nullptr);
    EXPECT_EQ(load_screen_sound("./data/mus/bbing.wav"), nullptr);

    // The rules must not touch a handle either: these are not real mixer objects.
    Mix_Chunk fake_chunk = {};
    Mix_Music *fake_music = (Mix_Music *)&fake_chunk;
    EXPECT_EQ(play_sound(&fake_chunk), 0);
    EXPECT_EQ(keep_music(fake_music, MUSIC_VOLUME_TITLE), 0);
    halt_music();
    free_screen_sound(nullptr);

    srand(99);
    for (int i = 0; i < 2000; i++)
        EXPECT_EQ(menu_jingle(&fake_chunk), 0);
    EXPECT_EQ(keep_level_music(), 0);
    int next = rand();
    EXPECT_EQ(next, rand_after(99, 0));
}

TEST_F(Audio, LoadsTheWholeCatalogueAndReleasesIt) {
    open("dummy");
    load_sounds();
    for (Mix_Chunk *c : {snd_bounce, snd_hit, snd_color, snd_kill, snd_dissolve, snd_push})
        EXPECT_NE(c, nullptr);
    for (Mix_Music *m : {mus_title, mus_end, mus_level[0], mus_level[1], mus_level[2], mus_level[3]})
        EXPECT_NE(m, nullptr);
    for (const char *f : {"./data/mus/bbing.wav", "./data/mus/wargame2.wav"}) {
        Mix_Chunk *c = load_screen_sound(f);
        EXPECT_NE(c, nullptr) << f;
        free_screen_sound(c);
    }
    EXPECT_EQ(load_screen_sound("./data/mus/missing.wav"), nullptr);
    free_sounds();
    for (Mix_Chunk *c : {snd_bounce, snd_hit, snd_color, snd_kill, snd_dissolve, snd_push})
        EXPECT_EQ(c, nullptr);
    for (Mix_Music *m : {mus_title, mus_end, mus_level[0], mus_level[1], mus_level[2], mus_level[3]})
        EXPECT_EQ(m, nullptr);
}

TEST_F(Audio, AFifthEffectWhileFourSoundIsDropped) {
    open("dummy");
    load_sounds();
    ASSERT_NE(snd_kill, nullptr);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(play_sound(snd_kill), 1) << i;
    EXPECT_EQ(play_sound(snd_hit), 0);
    EXPECT_EQ(Mix_Playing(-1), 4);
    Mix_HaltChannel(2);
    EXPECT_EQ(play_sound(snd_hit), 1);
    EXPECT_EQ(play_sound(nullptr), 0);
}

TEST_F(Audio, MusicIsKeptGoingAtItsVolumeAndHalted) {
    open("dummy");
    load_sounds();
    EXPECT_EQ(keep_music(mus_title, MUSIC_VOLUME_TITLE), 1);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), 80);
    EXPECT_EQ(keep_music(mus_end, MUSIC_VOLUME_TITLE), 0);  // one piece at a time

    // The level rule draws rand only when it starts a piece.
    srand(5);
    EXPECT_EQ(keep_level_music(), 0);
    int next = rand();
    EXPECT_EQ(next, rand_after(5, 0));
    halt_music();
    EXPECT_FALSE(Mix_PlayingMusic());
    srand(5);
    EXPECT_EQ(keep_level_music(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 48);
    next = rand();
    EXPECT_EQ(next, rand_after(5, 1));

    halt_music();
    EXPECT_EQ(keep_music(nullptr, MUSIC_VOLUME_TITLE), 0);  // a piece that failed to load
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(Audio, MenuJinglePlaysOnlyWhenTheDrawIs40) {
    open("dummy");
    Mix_Chunk *jingle = load_screen_sound("./data/mus/wargame2.wav");
    ASSERT_NE(jingle, nullptr);
    unsigned hit = 1, miss = 1;
    while (rand_after(hit, 0) % 1000 != 40)
        hit++;
    while (rand_after(miss, 0) % 1000 == 40)
        miss++;

    srand(miss);
    EXPECT_EQ(menu_jingle(jingle), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
    int next = rand();
    EXPECT_EQ(next, rand_after(miss, 1));
    srand(hit);
    EXPECT_EQ(menu_jingle(jingle), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    srand(hit);
    EXPECT_EQ(menu_jingle(nullptr), 0);  // the draw is made, but there is nothing to play
    next = rand();
    EXPECT_EQ(next, rand_after(hit, 1));
    free_screen_sound(jingle);
}

// The disk driver mixes far faster than real time, so a whole piece plays in about a second.
TEST_F(Audio, APieceEndsOnItsOwnAndIsStartedAgain) {
    open_disk();
    load_sounds();
    ASSERT_EQ(keep_music(mus_level[2], MUSIC_VOLUME_LEVEL), 1);
    Uint32 start = SDL_GetTicks();
    while (Mix_PlayingMusic() && SDL_GetTicks() - start < 30000)
        SDL_Delay(5);
    EXPECT_FALSE(Mix_PlayingMusic()) << "the module loops or never ends";
    EXPECT_EQ(keep_music(mus_level[2], MUSIC_VOLUME_LEVEL), 1);
    EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(Audio, DiskDriverMixesAudibleMusicAndEffects) {
    // Each of the module and the effect alone must reach the mix.
    for (int with_music = 1; with_music >= 0; with_music--) {
        open_disk();
        load_sounds();
        if (with_music) {
            ASSERT_EQ(keep_music(mus_title, MUSIC_VOLUME_LEVEL), 1);
        } else {
            ASSERT_EQ(play_sound(snd_hit), 1);
        }
        SDL_Delay(150);
        close_audio();
        EXPECT_GT(disk_peak(), 1000) << (with_music ? "music" : "effect");
        remove(disk_file.c_str());
        disk_file.clear();
    }
}

// Mute, heard through SDL's disk audio driver, which writes the mixer's output to a file:
// the test runs itself again as a child with that driver, which plays the title music and
// effects, switches the sound off and on again and notes the file's size at each step.
// After M the output is silence; after the second M it is sound again.
namespace {
long file_size(const char *path) {
    FILE *f = fopen(path, "rb");
    if (!f) return -1;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fclose(f);
    return n;
}
// 1 when bytes [from, to) of data hold a sample that is not zero.
int sounds(const std::string &data, long from, long to) {
    for (long i = from; i < to && i < (long)data.size(); i++)
        if (data[(size_t)i]) return 1;
    return 0;
}
}  // namespace

TEST(Mute, SilencesTheMixerUntilSwitchedOnAgain) {
    const char *child_out = getenv("XZ_MUTE_CHILD");
    if (child_out) {
        // The child: the marks are the sizes of the output at each step.
        harness_init();
        ASSERT_TRUE(audio_open);
        long marks[5];
        keep_music(mus_title, MUSIC_VOLUME_TITLE);
        play_sound(snd_hit);
        SDL_Delay(600);
        marks[0] = file_size(child_out);
        toggle_mute();
        SDL_Delay(200);  // what the driver had mixed before the switch drains
        marks[1] = file_size(child_out);
        play_sound(snd_hit);
        SDL_Delay(600);
        marks[2] = file_size(child_out);
        toggle_mute();
        SDL_Delay(200);
        marks[3] = file_size(child_out);
        play_sound(snd_hit);
        SDL_Delay(600);
        marks[4] = file_size(child_out);
        FILE *f = fopen((std::string(child_out) + ".marks").c_str(), "w");
        ASSERT_TRUE(f);
        for (long m : marks)
            fprintf(f, "%ld\n", m);
        fclose(f);
        return;
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    char dir[] = "/tmp/xzmute.XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    std::string out = std::string(dir) + "/mixer.raw";
    std::string cmd = "XZ_MUTE_CHILD='" + out + "' SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + out +
                      "' SDL_DISKAUDIODELAY=20 '" + self +
                      "' --gtest_filter=Mute.SilencesTheMixerUntilSwitchedOnAgain >/dev/null 2>&1";
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
    std::ifstream in(out + ".marks");
    long m[5] = {0, 0, 0, 0, 0};
    for (long &v : m)
        in >> v;
    std::ifstream raw(out, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    ASSERT_GT(m[0], 0) << "the disk driver wrote nothing";
    ASSERT_GT(m[2], m[1]);
    ASSERT_GT(m[4], m[3]);
    EXPECT_TRUE(sounds(data, 0, m[0])) << "nothing was heard before the switch";
    EXPECT_FALSE(sounds(data, m[1], m[2])) << "sound after M";
    EXPECT_TRUE(sounds(data, m[3], m[4])) << "nothing was heard after the second M";
    EXPECT_EQ(system(("rm -rf '" + std::string(dir) + "'").c_str()), 0);
}
