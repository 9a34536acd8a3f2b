/*
 * Opens game files read-only, and only when they are regular files, reads them through interrupted
 * and short reads, and hands character-file changes and reads to hooks a host may set; with no
 * `save_files` set, a change counts as kept.
 */
#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int open_regular_file(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // The check is made on the descriptor already opened rather than on the path, so the file
    // checked is the one that will be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

size_t read_up_to(int fd, void* buffer, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, static_cast<char*>(buffer) + got, n - got);
        // A read cut short by a signal is tried again; end of file or any other error stops with
        // what came.
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

bool (*save_files)(const char* file);

bool files_changed(const char* file) { return !save_files || save_files(file); }

void (*load_files)(const char* file);

void files_wanted(const char* file) {
    if (load_files) load_files(file);
}
