// The command line and start-up failures, checked by running the built program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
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

namespace {
// Runs the game with args under the dummy drivers, its standard output a pipe whose
// reading end is already closed (or /dev/null when open_output), and sends it sig after
// half a second when it still runs. Returns its wait status, which tells an exit from a
// death by the signal.
int run_and_signal(const char *args[], int sig, int open_output = 0) {
    int p[2];
    if (pipe(p) != 0) return -1;
    close(p[0]);
    pid_t pid = fork();
    if (pid == 0) {
        if (open_output) {
            close(p[1]);
            p[1] = open("/dev/null", O_WRONLY);
        }
        dup2(p[1], 1);
        dup2(p[1], 2);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(game.c_str(), (char *const *)args);
        _exit(127);
    }
    close(p[1]);
    usleep(500 * 1000);
    kill(pid, sig);
    int st = 0;
    waitpid(pid, &st, 0);
    return st;
}
}  // namespace

// How the program ends when its surroundings fail it: a closed standard output does not
// kill it, a hang-up ends it as SIGTERM does (128 + 1), and with no display at all it
// says so on one line and exits 2 rather than drawing into the terminal.
TEST(CommandLine, ClosedOutputHangUpAndNoDisplay) {
    const char *help[] = {game.c_str(), "--help", nullptr};
    const char *play[] = {game.c_str(), nullptr};
    int st = run_and_signal(help, SIGTERM);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st;
    st = run_and_signal(play, SIGTERM);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 128 + SIGTERM) << "status " << st;
    st = run_and_signal(play, SIGHUP, 1);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 128 + SIGHUP) << "status " << st;

    std::string stem = std::string(testing::TempDir()) + "cli." + std::to_string(getpid());

    std::string none =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 '" + game +
        "' >'" + stem + ".out' 2>'" + stem + ".err' </dev/null";
    st = system(none.c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 2) << "status " << st;
    EXPECT_EQ(harness_read_file(stem + ".err"),
              "xzarnok: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    EXPECT_EQ(harness_read_file(stem + ".out"), "");
}
