// The command line and start-up failures, checked by running the built program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "harness.h"

namespace {
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the program at exe with args under the dummy drivers, from directory cwd.
ProgramRun run(const std::string &exe, const std::string &args, const std::string &cwd = "/") {
    // ctest runs tests in parallel processes: each keeps its own output files.
    std::string stem = std::string(testing::TempDir()) + "cli." + std::to_string(getpid());
    std::string o = stem + ".out";
    std::string e = stem + ".err";
    std::string cmd = "cd '" + cwd + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + exe + "' " +
                      args + " >'" + o + "' 2>'" + e + "' </dev/null";
    int st = system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = harness_read_file(o);
    r.err = harness_read_file(e);
    return r;
}

const std::string game = std::string(XZ_BINARY_DIR) + "/xzarnok";
const char *usage_text =
    "usage :\n"
    "         xzarnok [OPTION] \n\n"
    "         -fs, --fullscreen - run in fullscreen (instead of a window)\n"
    "         -h, --help   - this help\n\n";
}  // namespace

TEST(CommandLine, HelpSwitchesPrintTheUsageAndExitZero) {
    for (const char *arg : {"'?'", "-?", "-h", "--help", "--h", "-fs --help", "--help --bogus"}) {
        ProgramRun r = run(game, arg);
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_EQ(r.out, usage_text) << arg;
        EXPECT_EQ(r.err, "") << arg;
    }
}

// An unknown option is a failure: its one line, and status 2.
TEST(CommandLine, UnknownOptionsAreRefusedWithStatusTwo) {
    for (const char *arg : {"--fullscreen=1", "-FS", "-help", "x", "-fs -x"}) {
        ProgramRun r = run(game, arg);
        EXPECT_EQ(r.status, 2) << arg;
        EXPECT_EQ(r.out, "unknown option, try --help\n") << arg;
    }
}

// Copies the program and its data to a fresh directory, so that files can be removed.
static std::string copy_game(const char *name) {
    std::string dir = std::string(testing::TempDir()) + name + "." + std::to_string(getpid());
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp '" + game + "' '" + dir +
                      "/' && cp -r '" + XZ_BINARY_DIR + "/data' '" + dir + "/'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    return dir;
}

TEST(StartUp, MissingStartUpFileIsNamedAndExitsTwo) {
    struct Case {
        const char *file;
    } cases[] = {{"data/font/exlogo.ttf"},  {"data/art/killed.bmp"},       {"data/tiles/wall7.bmp"},
                 {"data/tiles/smoke3.bmp"}, {"data/tiles/background.bmp"}, {"data/tiles/ball4.bmp"}};
    std::string dir = copy_game("startup");
    for (const Case &c : cases) {
        std::string path = dir + "/" + c.file;
        std::string saved = path + ".saved";
        ASSERT_EQ(rename(path.c_str(), saved.c_str()), 0) << c.file;
        // Started by its full path from elsewhere: it finds its data beside itself.
        ProgramRun r = run(dir + "/xzarnok", "", "/");
        EXPECT_EQ(r.status, 2) << c.file;
        std::string name = std::string("./") + c.file;
        EXPECT_NE(r.err.find(name), std::string::npos) << c.file << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n') -
                      (r.err.find("Couldn't open audio") != std::string::npos ? 1 : 0),
                  1)
            << r.err;
        ASSERT_EQ(rename(saved.c_str(), path.c_str()), 0);
    }
}
