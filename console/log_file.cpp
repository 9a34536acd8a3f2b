#include "console/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "console/files.h"

void (*line_added)(const char* file, const char* line);

namespace {

bool begins_with(int fd, const std::string& first_line) {
    std::string head(first_line.size(), '\0');
    return pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) && head == first_line;
}

bool write_all(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t w = write(fd, s.data() + done, s.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// Another game holds the lock only while it adds its own line; anything
// holding it longer is not a game, and the line is given up rather than
// the game held.
bool lock_briefly(int fd) {
    for (int tries = 0; tries < 200; tries++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        usleep(1000);
    }
    return false;
}

}  // namespace

bool append_line(const char* file, const std::string& first_line, const std::string& line) {
    // O_NONBLOCK: opening a FIFO with no reader fails at once instead of waiting.
    int fd = open(file, O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool added = false;
    std::string text;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lock_briefly(fd) && fstat(fd, &st) == 0) {
        bool fresh = st.st_size == 0;
        if (fresh || begins_with(fd, first_line)) {
            text = (fresh ? first_line + "\n" : "") + line + "\n";
            added = write_all(fd, text);
            // What went in of a line cut short is taken back, so the next
            // line starts on a line of its own.
            if (!added && ftruncate(fd, st.st_size) != 0) {
                // Nothing more can be done for a file that cannot be cut.
            }
        }
    }
    close(fd);
    if (added && line_added) line_added(file, text.c_str());
    return added;
}

std::string read_log_tail(const char* file, const std::string& first_line, size_t most) {
    int fd = open_regular_file(file);
    if (fd < 0) return "";
    std::string text;
    struct stat st;
    if (fstat(fd, &st) == 0 && begins_with(fd, first_line)) {
        off_t size = st.st_size;
        off_t from = size > static_cast<off_t>(most) ? size - static_cast<off_t>(most) : 0;
        text.resize(static_cast<size_t>(size - from));
        if (lseek(fd, from, SEEK_SET) == from)
            text.resize(read_up_to(fd, text.data(), text.size()));
        else
            text.clear();
        // A tail that starts mid-line starts at the next whole line.
        if (from > 0) {
            size_t nl = text.find('\n');
            text.erase(0, nl == std::string::npos ? text.size() : nl + 1);
        }
    }
    close(fd);
    return text;
}
