// make_highscore: turns the readable first table (assets/highscore.txt) into the game's
// high-score file, and only where no high-score file exists yet.
//
//   make_highscore <table.txt> <highscore.zrk>
//
// An existing file is left alone, whatever it holds: it may carry a player's scores.
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include "screens/highscores.h"

// Reads the ten entries of the text table; prints the problem and returns 0 on a bad one.
static int parse_table(const char *path, HighscoreEntry table[HIGHSCORE_ENTRIES]) {
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "make_highscore: cannot read %s\n", path);
        return 0;
    }
    memset(table, 0, sizeof(HighscoreEntry) * HIGHSCORE_ENTRIES);
    std::string line;
    int lineno = 0, n = 0;
    while (std::getline(in, line)) {
        lineno++;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream words(line);
        long score, level;
        std::string name;
        if (!(words >> score >> level) || !std::getline(words >> std::ws, name)) {
            fprintf(stderr, "%s:%d: expected <score> <level> <name>\n", path, lineno);
            return 0;
        }
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
            name.pop_back();
        if (n == HIGHSCORE_ENTRIES) {
            fprintf(stderr, "%s:%d: more than %d entries\n", path, lineno, HIGHSCORE_ENTRIES);
            return 0;
        }
        if (name.size() > sizeof table[n].name - 1 || score < 0 || score > 0x7fffffffL || level < 1 ||
            level > 18) {
            fprintf(stderr, "%s:%d: name of 19 characters at most, score >= 0, level 1..18\n", path, lineno);
            return 0;
        }
        if (n > 0 && score > table[n - 1].score) {
            fprintf(stderr, "%s:%d: scores must not rise from one entry to the next\n", path, lineno);
            return 0;
        }
        memcpy(table[n].name, name.c_str(), name.size());
        table[n].score = (int32_t)score;
        table[n].level = (int8_t)level;
        n++;
    }
    if (n != HIGHSCORE_ENTRIES) {
        fprintf(stderr, "%s: %d entries, expected %d\n", path, n, HIGHSCORE_ENTRIES);
        return 0;
    }
    return 1;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: make_highscore <table.txt> <highscore.zrk>\n");
        return 1;
    }
    HighscoreEntry table[HIGHSCORE_ENTRIES];
    if (!parse_table(argv[1], table)) return 1;

    const char *target = argv[2];
    struct stat st;
    if (lstat(target, &st) == 0) return 0;  // a table is already there: keep it

    // Write the table whole beside the target, then link it into place: link() never
    // replaces an existing file, so a table that appeared meanwhile is kept too.
    std::string fresh = std::string(target) + ".first";
    if (!write_highscores(fresh.c_str(), table)) {
        fprintf(stderr, "make_highscore: cannot write %s: %s\n", fresh.c_str(), strerror(errno));
        return 1;
    }
    int linked = link(fresh.c_str(), target) == 0;
    int ok = linked || errno == EEXIST;
    if (!ok) fprintf(stderr, "make_highscore: cannot create %s: %s\n", target, strerror(errno));
    unlink(fresh.c_str());
    if (linked) printf("make_highscore: wrote the first table to %s\n", target);
    return ok ? 0 : 1;
}
