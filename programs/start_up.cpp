#include "programs/start_up.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <memory>

#include "console/host.h"
#include "game/chronicle.h"
#include "platform/recording.h"
#include "platform/scratch_dir.h"
#include "platform/speaker_timeline.h"

int program_options(int argc, char** argv, const char* name, const char* help, std::string* replay) {
    static const char usage[] = "usage: %s [--mute | --replay FILE | --chronicle | --help | --version]\n";
    chronicle_name_build(name);
    if (argc < 2) return -1;
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) {
        *replay = argv[2];
        return -1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--mute") == 0) {
        timeline_mute(true);
        return -1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(usage, name);
        std::printf("%s", help);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--chronicle") == 0) {
        std::printf("%s", chronicle_table().c_str());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Karthmoor) %s\n", name, KARTH_VERSION);
        return 0;
    }
    std::fprintf(stderr, usage, name);
    return 2;
}

namespace {

// The first of `paths` (relative to the program's own folder) that is there
// and of the type asked (S_IFDIR, S_IFREG), as a full path; empty if none.
std::string beside_program(std::initializer_list<const char*> paths, mode_t type) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, static_cast<size_t>(n));
    dir.erase(dir.rfind('/'));
    for (const char* path : paths) {
        std::string full = dir + "/" + path;
        char real[PATH_MAX];
        struct stat st;
        if (realpath(full.c_str(), real) && stat(real, &st) == 0 && (st.st_mode & S_IFMT) == type) return real;
    }
    return "";
}

}  // namespace

// Installed: PREFIX/share/karthmoor/pictures for PREFIX/bin. In the build
// tree: beside the program.
std::string picture_set_folder() { return beside_program({KARTH_PICTURES_FROM_BIN, "pictures"}, S_IFDIR); }

std::string guide_file() { return beside_program({KARTH_GUIDE_FROM_BIN}, S_IFREG); }

bool replay_ready(const std::string& file, bool window, const char* name, Recording* r) {
    std::string why;
    if (!read_recording_file(file.c_str(), r, &why)) {
    } else if (window && !r->colour) {
        why = "a recording of the monochrome build, which has no picture to show: dungeon_bw --replay plays it";
    }
    const bool colour = r->colour;
    // The replay plays in a folder of its own, gone when it ends, and sees
    // only the set's pictures there, as a recording played elsewhere would.
    static std::unique_ptr<ScratchDir> folder;
    if (why.empty()) {
        folder = std::make_unique<ScratchDir>("replay");
        if (folder->dir.empty()) why = "cannot make a folder to replay it in";
        else if (colour && pictures_digest(picture_folder) != r->pictures)
            why = "it was made with other pictures than the set here";
    }
    if (why.empty()) return true;
    std::fprintf(stderr, "%s: %s: %s\n", name, file.c_str(), why.c_str());
    return false;
}
