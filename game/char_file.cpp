#include "game/char_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/character.h"
#include "game/state.h"

std::string make_file_name(const char* name) {
    // A typed name holds only letters and digits; a name read from a file may
    // hold anything, and must not lead the file out of the current directory.
    std::string file;
    for (std::size_t i = 0; i < 8 && name[i] != '\0'; i++) {
        char c = name[i];
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        file += plain ? c : '_';
    }
    return file + ".plr";
}

static void pause_twice() {
    pause_short();
    pause_short();
}

int read_character(const char* name) {
    std::string file = make_file_name(name);
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        con_puts("Cannot find character file");
        pause_twice();
        return 0;
    }
    con_printf("reading %s\n", file.c_str());
    auto* record = reinterpret_cast<char*>(&gs.ch);
    std::size_t got = 0;
    while (got < CHARACTER_RECORD_SIZE) {
        ssize_t n = read(fd, record + got, CHARACTER_RECORD_SIZE - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < CHARACTER_RECORD_SIZE) {
        con_puts("Error while reading character file");
        con_printf("status = %u clength = %u\n", static_cast<unsigned>(got),
                   static_cast<unsigned>(CHARACTER_RECORD_SIZE));
        pause_twice();
        close(fd);
        return 0;
    }
    close(fd);
    // The stored name need not end within its field.
    con_printf("%.*s read\n", name_room(5), gs.ch.char_name);
    // Characters whose name begins with "sv" may be played again and again.
    if (!(gs.ch.char_name[0] == 's' && gs.ch.char_name[1] == 'v')) {
        if (unlink(file.c_str()) != 0) {
            con_puts("Cannot delete character file");
            pause_twice();
            return 0;
        }
        con_puts("character removed from disk");
    }
    pause_short();
    return 1;
}

static bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The record goes into a file without a name, which gets its temporary name
// only once it is whole and on disk, and then replaces the character file in
// one step: a store that fails or is cut off leaves the old file as it was and
// nothing else behind. Where the file system has no unnamed files, the
// temporary file is named from the start and removed on failure.
static int open_temporary(const std::string& temp, bool* named) {
    *named = false;
    int fd = open(".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
    *named = true;
    return open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

static bool finish_temporary(int fd, bool named, const std::string& temp) {
    bool ok = write_all(fd, reinterpret_cast<const char*>(&gs.ch), CHARACTER_RECORD_SIZE) && fsync(fd) == 0;
    if (ok && !named) {
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
        named = ok;
    }
    ok = close(fd) == 0 && ok;
    if (!ok && named) unlink(temp.c_str());
    return ok;
}

static void sync_directory() {
    // The rename is done; a directory that cannot be synced changes nothing
    // the player can act on.
    int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

int store_character() {
    if (std::strcmp(gs.ch.char_name, "demo") == 0) {
        con_puts("Cannot store demonstration character\n");
        pause_twice();
        return 0;
    }
    std::string file = make_file_name(gs.ch.char_name);
    std::string temp = "." + file + "." + std::to_string(getpid()) + ".tmp";
    // Only a killed game that had this process id can have left this name.
    unlink(temp.c_str());
    bool named;
    int fd = open_temporary(temp, &named);
    if (fd < 0) {
        con_printf("Error in opening %s\n", file.c_str());
        pause_twice();
        return 0;
    }
    con_puts("[writing character file]\n");
    if (!finish_temporary(fd, named, temp)) {
        con_puts("Error writing character file\n");
        pause_twice();
        return 0;
    }
    if (rename(temp.c_str(), file.c_str()) != 0) {
        // The name cannot be taken (a directory of that name, say): the file
        // could not be created.
        unlink(temp.c_str());
        con_printf("Error in opening %s\n", file.c_str());
        pause_twice();
        return 0;
    }
    sync_directory();
    con_puts("[character written]\n");
    pause_short();
    return 1;
}
