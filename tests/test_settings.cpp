// The settings file: missing, read with its bad lines named and skipped, written whole and
// atomically, kept when the player switches full screen or the sound, and overridden for a
// run by the environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>
#include <string>
#include "harness.h"
#include "shell/display.h"
#include "shell/settings.h"
#include "shell/sound.h"

namespace {
// Fails the running test when the file can't be opened, but ASSERT_TRUE returns from this helper
// alone, so the caller still goes on to its next line.
void write_text(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    fputs(text.c_str(), f);
    fclose(f);
}
// The process id keeps test processes that run side by side apart. The name follows it directly,
// so "-config" for process 123 ends in "123-config".
std::string scratch(const char *name) {
    return std::string(testing::TempDir()) + std::to_string(getpid()) + name;
}
}  // namespace

TEST(Settings, MissingFileGivesTheDefaultsAndBadLinesAreNamedAndSkipped) {
    Settings s;
    // Starts every field at 9, a value no default has, so the zeros below prove that the call
    // assigned them though there was no file.
    s.fullscreen = s.whole_only = s.scale = s.muted = 9;
    EXPECT_EQ(read_settings(scratch("no-such-settings").c_str(), &s), 0);
    EXPECT_EQ(s.fullscreen, 0);
    EXPECT_EQ(s.whole_only, 0);
    EXPECT_EQ(s.scale, 0);
    EXPECT_EQ(s.muted, 0);

    std::string path = scratch("settings");
    write_text(path,
               "# a comment\n"
               "fullscreen = on\n"
               "\n"
               "scale_mode=integer\n"
               "scale = 17\n"
               "volume = 3\n"
               "  scale =  2  \n"
               "sound = maybe\n"
               "sound = off\n"
               "just words\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_settings(path.c_str(), &s), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.whole_only, 1);
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(s.muted, 1);
    // The whole output is compared, so a complaint about the comment, the blank line or a good
    // setting would fail here too.
    EXPECT_EQ(said, "xzarnok: " + path + ":5: not a setting, skipped: scale = 17\n" + "xzarnok: " + path +
                        ":6: not a setting, skipped: volume = 3\n" + "xzarnok: " + path +
                        ":8: not a setting, skipped: sound = maybe\n" + "xzarnok: " + path +
                        ":10: not a setting, skipped: just words\n");
    remove(path.c_str());
}

TEST(Settings, WrittenWholeAtomicallyAndReadBack) {
    std::string dir = scratch("-config");
    std::string path = dir + "/xzarnok/settings";
    // No field has its default of 0, so one that was not written or not read back shows up in the
    // comparison.
    const Settings want = {1, 1, 3, 1};
    // The test creates neither directory of the path, so the call must make both.
    ASSERT_EQ(write_settings(path.c_str(), &want), 1);
    struct stat st;
    EXPECT_NE(stat((path + ".new").c_str(), &st), 0) << "the temporary file stayed";
    std::string text = harness_read_file(path);
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(text.rfind("# ", 0), 0u) << "no comment line first";
    EXPECT_NE(text.find("scale_mode = integer\n"), std::string::npos);
    Settings got;
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_settings(path.c_str(), &got), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Compares all fields at once as bytes, which needs a Settings without padding, since got is
    // not cleared first.
    EXPECT_EQ(memcmp(&got, &want, sizeof got), 0);
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}

// The player switches the sound and full screen: the file keeps each at once.
TEST(Settings, SwitchesThePlayerMakesAreKept) {
    harness_init();  // settings of the process's own
    char path[1024];
    ASSERT_TRUE(settings_path(path, sizeof path));
    int muted = sound_muted;
    toggle_mute();
    Settings s;
    ASSERT_EQ(read_settings(path, &s), 1);
    EXPECT_EQ(s.muted, !muted);
    toggle_mute();
    toggle_fullscreen();
    // Reads both values again: saving the full-screen switch must not lose the sound setting saved
    // before it.
    ASSERT_EQ(read_settings(path, &s), 1);
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.muted, muted);
    toggle_fullscreen();
    ASSERT_EQ(read_settings(path, &s), 1);
    EXPECT_EQ(s.fullscreen, 0);
}

// The environment overrides the file's factor and scale mode for its run, and the file keeps
// its own values.
TEST(Settings, TheEnvironmentOverridesTheFileForItsRun) {
    harness_init();
    const Settings kept = settings;
    settings.scale = 2;
    settings.whole_only = 1;
    struct Case {
        const char *scale, *mode;
        int factor, whole_only;
    } cases[] = {
        {nullptr, nullptr, 2, 1}, {"3", nullptr, 3, 1}, {nullptr, "fill", 2, 0}, {"1", "integer", 1, 1}};
    for (const Case &c : cases) {
        // A null unsets the variable, or the "3" of the second case would last into the third,
        // which expects the 2 from settings.
        c.scale ? setenv("XZARNOK_SCALE", c.scale, 1) : unsetenv("XZARNOK_SCALE");
        c.mode ? setenv("XZARNOK_SCALE_MODE", c.mode, 1) : unsetenv("XZARNOK_SCALE_MODE");
        ASSERT_EQ(open_display(0), 1);
        EXPECT_EQ(window_scale, c.factor) << (c.scale ? c.scale : "-");
        EXPECT_EQ(scale_whole_only, c.whole_only) << (c.mode ? c.mode : "-");
        // The override shows only in window_scale and scale_whole_only; settings keeps the file's
        // values.
        EXPECT_EQ(settings.scale, 2);
        EXPECT_EQ(settings.whole_only, 1);
    }
    unsetenv("XZARNOK_SCALE");
    unsetenv("XZARNOK_SCALE_MODE");
    // These globals outlive the test, so they are put back before the display mode is set again.
    settings = kept;
    scale_whole_only = 0;
    window_scale = 1;
    set_display_mode(0);
}
