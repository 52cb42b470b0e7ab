// Runs a fuzz harness over the files of the corpus directories it is given, without
// libFuzzer: the corpus becomes a regression test in the game's own build.
#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Set-up that a harness may have, run once before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

static int run_file(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "cannot read %s\n", path.c_str());
        return 0;
    }
    std::vector<uint8_t> bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back((uint8_t)c);
    fclose(f);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 1;
}

int main(int argc, char **argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int files = 0;
    for (int i = 1; i < argc; i++) {
        std::vector<std::string> names;
        if (DIR *dp = opendir(argv[i])) {
            while (dirent *e = readdir(dp))
                if (e->d_name[0] != '.') names.push_back(std::string(argv[i]) + "/" + e->d_name);
            closedir(dp);
        } else {
            names.push_back(argv[i]);
        }
        std::sort(names.begin(), names.end());
        for (const std::string &n : names) {
            if (!run_file(n)) return 1;
            files++;
        }
    }
    printf("%d inputs ran without a fault\n", files);
    return files > 0 ? 0 : 1;
}
