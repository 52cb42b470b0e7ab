// Opening the files the game reads: only a regular file opens, at once, whatever else
// stands at the path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "harness.h"
#include "shell/files.h"

// Builds files, a directory, a FIFO and links in a fresh temporary directory, then passes a table
// of paths to open_regular and checks either the bytes read back or the reason left in the
// caller's buffer. Removal comes last, so a failed ASSERT leaves the directory in /tmp.
TEST(OpenRegular, OnlyARegularFileOpensAndAnythingElseIsNamed) {
    char name[] = "/tmp/xzfiles.XXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    std::string dir = name;
    FILE *w = fopen((dir + "/file").c_str(), "w");
    ASSERT_TRUE(w);
    fputs("level", w);
    fclose(w);
    ASSERT_EQ(mkdir((dir + "/dir").c_str(), 0755), 0);
    // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang the
    // test.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    // The target's type decides: this link is refused with the FIFO's reason, while the link to
    // the file opens.
    ASSERT_EQ(symlink((dir + "/fifo").c_str(), (dir + "/link-to-fifo").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/file").c_str(), (dir + "/link-to-file").c_str()), 0);
    struct Case {
        std::string path;
        const char *reason;  // null: it opens and reads as the file
    } cases[] = {
        {dir + "/file", nullptr},
        {dir + "/link-to-file", nullptr},
        {dir + "/dir", "it is a directory, not a regular file"},
        {dir + "/fifo", "it is not a regular file"},
        {dir + "/link-to-fifo", "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {dir + "/missing", "No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        char why[100] = "";
        FILE *f = open_regular(c.path.c_str(), why, sizeof why);
        if (!c.reason) {
            ASSERT_TRUE(f) << why;
            // Zero-filled and longer than the five bytes written, so the text stays terminated for
            // the string comparison.
            char got[16] = "";
            EXPECT_EQ(fread(got, 1, sizeof got, f), 5u);
            EXPECT_STREQ(got, "level");
            fclose(f);
        } else {
            EXPECT_FALSE(f);
            // EXPECT_FALSE does not end the test, so an unexpectedly opened stream is still
            // closed.
            if (f) fclose(f);
            EXPECT_STREQ(why, c.reason);
        }
    }
    ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}
