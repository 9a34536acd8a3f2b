#include "programs/start_up.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int program_options(int argc, char** argv, const char* name, const char* help) {
    if (argc < 2) return -1;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: %s [--help | --version]\n%s", name, help);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Karthmoor) %s\n", name, KARTH_VERSION);
        return 0;
    }
    std::fprintf(stderr, "usage: %s [--help | --version]\n", name);
    return 2;
}

std::string picture_set_folder() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, static_cast<size_t>(n));
    dir.erase(dir.rfind('/'));
    // Installed: PREFIX/share/karthmoor/pictures for PREFIX/bin. In the
    // build tree: beside the program.
    for (const char* folder : {KARTH_PICTURES_FROM_BIN, "pictures"}) {
        std::string path = dir + "/" + folder;
        char real[PATH_MAX];
        struct stat st;
        if (realpath(path.c_str(), real) && stat(real, &st) == 0 && S_ISDIR(st.st_mode)) return real;
    }
    return "";
}
