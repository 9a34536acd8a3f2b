#include "game/char_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "game/character.h"
#include "game/state.h"

// A typed name holds only letters and digits. A name read from a file may hold
// anything: its file is named by its letters and digits alone, so that the
// name can be typed to read it in again and never leads the file out of the
// current directory.
static std::string typed_part(const char* name) {
    std::string typed;
    for (std::size_t i = 0; i < NAME_SIZE && name[i] != '\0'; i++)
        if (is_name_char(static_cast<uint8_t>(name[i]))) typed += name[i];
    return typed;
}

std::string make_file_name(const char* name) {
    std::string file = typed_part(name).substr(0, 8);
    // Nothing typed (an empty name, or one of other characters only) is what
    // an empty name typed at the menu reads; never a hidden file.
    if (file.empty()) file += '_';
    return file + ".plr";
}

std::vector<std::string> stored_names() {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        std::string file = entry->d_name;
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".plr") != 0) continue;
        std::string typed = file.substr(0, file.size() - 4);
        // Only a name that reads this very file back counts.
        if (make_file_name(typed.c_str()) != file) continue;
        int fd = open_regular_file(file.c_str());
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_size == static_cast<off_t>(CHARACTER_RECORD_SIZE)) names.push_back(typed);
        close(fd);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

static void pause_twice() {
    pause_short();
    pause_short();
}

bool character_in_play;

// Renames without replacing a file that is there. The web page's file system
// has no such rename; there one game has the folder to itself, and a look
// first does the same.
static bool rename_no_replace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#else
    struct stat st;
    return stat(to.c_str(), &st) != 0 && rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Deletes the file read through `fd`, and only that one: another game may
// have stored a new file under its name meanwhile, which must stay. The name
// is first moved aside, in one step, so that what is deleted is known to be
// what was read; a newer file moved aside is put back, unless a newer one
// still has come, which then replaces it as a later store does.
static bool remove_read_file(int fd, const std::string& file) {
    std::string aside = "." + file + "." + std::to_string(getpid()) + ".read";
    // What was read is known before the move: the web page's file system
    // looks an open file up by the name it was opened under.
    struct stat read_st, aside_st;
    bool known = fstat(fd, &read_st) == 0;
    if (rename(file.c_str(), aside.c_str()) != 0) return false;
    bool same = known && stat(aside.c_str(), &aside_st) == 0 && read_st.st_dev == aside_st.st_dev &&
                read_st.st_ino == aside_st.st_ino;
    if (!same && rename_no_replace(aside, file)) return true;
    // What was read is gone now: deleted, or replaced by a newer store.
    if (unlink(aside.c_str()) == 0) return true;
    rename_no_replace(aside, file);
    return false;
}

int read_character(const char* name) {
    std::string file = make_file_name(name);
    files_wanted(file.c_str());
    int fd = open_regular_file(file.c_str());
    if (fd < 0) {
        con_puts("Cannot find character file");
        pause_twice();
        return 0;
    }
    con_printf("reading %s\n", file.c_str());
    auto* record = reinterpret_cast<char*>(&gs.ch);
    std::size_t got = read_up_to(fd, record, CHARACTER_RECORD_SIZE);
    if (got < CHARACTER_RECORD_SIZE) {
        con_puts("Error while reading character file");
        con_printf("status = %u clength = %u\n", static_cast<unsigned>(got),
                   static_cast<unsigned>(CHARACTER_RECORD_SIZE));
        pause_twice();
        close(fd);
        return 0;
    }
    // The stored name need not end within its field.
    con_printf("%.*s read\n", name_room(5), gs.ch.char_name);
    // A name that cannot be typed as it stands: the player learns what to type.
    std::string typed = typed_part(gs.ch.char_name).substr(0, 8);
    if (typed_part(gs.ch.char_name).size() < strnlen(gs.ch.char_name, NAME_SIZE))
        con_printf("[stored as %s: type %s]\n", make_file_name(gs.ch.char_name).c_str(),
                   typed.empty() ? "no name" : typed.c_str());
    // Characters whose name begins with "sv" may be played again and again.
    if (!(gs.ch.char_name[0] == 's' && gs.ch.char_name[1] == 'v')) {
        bool removed = remove_read_file(fd, file);
        close(fd);
        if (!removed) {
            con_puts("Cannot delete character file");
            pause_twice();
            return 0;
        }
        // From here the character lives only in memory; whatever died before
        // it in this run is not it.
        character_in_play = true;
        gs.player_dead = 0;
        files_changed(file.c_str());
        con_puts("character removed from disk");
    } else {
        close(fd);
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
// one step: a store that fails or is cut off leaves the old file as it was.
// Where the file system has no unnamed files, the temporary file is named
// from the start and removed on failure. The store holds a lock on it all
// along, so that a temporary file nobody holds is known to be left by a store
// that was killed before its rename.
static int open_temporary(const std::string& temp, bool* named) {
    *named = false;
    int fd = open(".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        *named = true;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// A store over an existing file keeps its mode; a new one has the mode the
// umask leaves, as it was created with.
static void keep_mode(int fd, const std::string& file) {
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & 07777);
}

// Clears the temporary files ".FILE.*.tmp" of earlier stores of this name
// that were killed; those of a store still going on are locked and stay.
static void clear_left_temporaries(const std::string& file) {
    DIR* dir = opendir(".");
    if (!dir) return;
    const std::string prefix = "." + file + ".", suffix = ".tmp";
    std::vector<std::string> found;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
            found.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : found) {
        int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(name.c_str());
        close(fd);
    }
}

// Writes the record and gives the file its temporary name; the lock stays
// with the file until it is closed.
static bool finish_temporary(int fd, bool named, const std::string& temp) {
    bool ok = write_all(fd, reinterpret_cast<const char*>(&gs.ch), CHARACTER_RECORD_SIZE) && fsync(fd) == 0;
    if (ok && !named) {
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
        named = ok;
    }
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
    clear_left_temporaries(file);
    bool named;
    int fd = open_temporary(temp, &named);
    if (fd < 0) {
        con_printf("Error in opening %s\n", file.c_str());
        pause_twice();
        return 0;
    }
    keep_mode(fd, file);
    con_puts("[writing character file]\n");
    if (!finish_temporary(fd, named, temp)) {
        close(fd);
        con_puts("Error writing character file\n");
        pause_twice();
        return 0;
    }
    bool renamed = rename(temp.c_str(), file.c_str()) == 0;
    if (!renamed) unlink(temp.c_str());
    // The record is on disk since the fsync; closing lets the lock go.
    close(fd);
    if (!renamed) {
        // The name cannot be taken (a directory of that name, say): the file
        // could not be created.
        con_printf("Error in opening %s\n", file.c_str());
        pause_twice();
        return 0;
    }
    sync_directory();
    // Where the files are kept elsewhere too, the store is made only once
    // that place holds it.
    if (!files_changed(file.c_str())) {
        con_puts("Error writing character file\n");
        pause_twice();
        return 0;
    }
    con_puts("[character written]\n");
    pause_short();
    return 1;
}
