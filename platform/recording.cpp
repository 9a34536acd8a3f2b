/*
 * Writes each game played in real time to a text file, one record a line, and reads such files
 * back for replay. Writing works through the file-scope state below. recording_start opens a new
 * file and writes the header. recording_polls adds up empty polls, which the next key or hang-up
 * line carries and then resets. recording_file stores a character file as hex. recording_end
 * writes the end and sum lines, then renames the file after the character or deletes it, and
 * prunes old ones. Every line written feeds a running check that read_recording works out again.
 * Replay hands the recorded files back in order and compares clock and state at each key and at
 * the end.
 */
#include "platform/recording.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "build_digest.h"
#include "console/host.h"
#include "game/state.h"
#include "platform/state_text.h"

namespace {

// A relative folder, so recordings land under whatever the current directory is when
// recording_start, recording_end and prune run.
constexpr const char* FOLDER = "recordings";
// A character file the recording keeps whole: far more than any the game reads.
constexpr size_t LARGEST_FILE = 4096;

// Null when nothing is being recorded, or once a write has failed; every writer tests it, so after
// a failure the game goes on unrecorded.
FILE* out;
// The file being written; after recording_end it is the final name, and it is cleared when the
// file is deleted or could not be opened.
std::string path;
std::string stamp;    // when it began, in its name
uint32_t sum;         // of the lines written
int64_t polls;        // empty polls since the last key
bool played;          // a character has been in play
std::string character;  // the last one named

// Always eight lowercase digits, zero-padded: 0x1a2b gives "00001a2b", which is the exact form
// read_check accepts.
std::string hex_check(uint32_t c) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", c);
    return text;
}

// The sum takes in the line with its newline, just as read_recording adds each line it accepts; a
// failed write or flush closes the file, and every later put does nothing.
void put(const std::string& line) {
    if (!out) return;
    std::string text = line + "\n";
    sum = check_of(sum, text.data(), text.size());
    // Each line reaches the file at once: a game killed keeps what it played.
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        std::fclose(out);
        out = nullptr;
    }
}

// Opening without blocking and without taking a controlling terminal means a FIFO or device of
// that name does not hold the open; only a regular file is read, and only then is the result true.
bool read_whole(const std::string& file, std::string* bytes, size_t limit) {
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[4096];
    bytes->clear();
    for (ssize_t n; regular && bytes->size() < limit && (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    // Reads go in 4096-byte chunks and stop once the limit is reached, so the last chunk can
    // overshoot: with a limit of 5000 and an 8192-byte file, both chunks are read and 5000 bytes
    // are kept.
    if (bytes->size() > limit) bytes->resize(limit);
    return regular;
}

std::string to_hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Accepts only even-length lowercase hex, "ab" giving one byte 0xab; on failure, bytes holds what
// was decoded up to that point.
bool from_hex(const std::string& text, std::string* bytes) {
    if (text.size() % 2 != 0) return false;
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes->push_back(static_cast<char>(high << 4 | low));
    }
    return true;
}

// Eight hex digits, as hex_check writes them.
bool read_check(const std::string& text, uint32_t* check) {
    // The digits are checked first, so strtoul never sees a sign, a space or a 0x prefix, all of
    // which it would otherwise accept.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    *check = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

// Returns bare names in readdir's order, and only those longer than the ending, so a file named
// just ".rec" is skipped; a folder that cannot be opened gives an empty list.
std::vector<std::string> files_in(const std::string& folder, const char* ending) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    size_t n = std::strlen(ending);
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > n && name.compare(name.size() - n, n, ending) == 0) names.push_back(name);
    }
    closedir(dir);
    return names;
}

// The letters and digits of the character's name, as its file is named.
std::string name_part(const char* name) {
    std::string part;
    // At most NAME_SIZE characters are looked at, stopping at a null, so a name filling the whole
    // field still ends; "X-9 Y" gives "X9Y".
    for (size_t i = 0; i < NAME_SIZE && name[i]; i++)
        if (std::isalnum(static_cast<unsigned char>(name[i]))) part += name[i];
    return part;
}

// The oldest recordings go, by the time they were last written, until as
// many as are kept are left.
void prune() {
    struct Kept {
        std::string file;
        timespec written;
    };
    std::vector<Kept> kept;
    for (const std::string& name : files_in(FOLDER, ".rec")) {
        std::string file = std::string(FOLDER) + "/" + name;
        struct stat st;
        // lstat means a symbolic link is neither counted nor deleted; only regular files take
        // part.
        if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) kept.push_back({file, st.st_mtim});
    }
    if (kept.size() <= RECORDINGS_KEPT) return;
    // Oldest first, by seconds and then nanoseconds; equal times fall back to the path, so the
    // order does not depend on readdir's.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.written.tv_sec != b.written.tv_sec) return a.written.tv_sec < b.written.tv_sec;
        if (a.written.tv_nsec != b.written.tv_nsec) return a.written.tv_nsec < b.written.tv_nsec;
        return a.file < b.file;
    });
    // Deletes all but the newest RECORDINGS_KEPT: with 53 files, the 3 oldest go.
    for (size_t i = 0; i + RECORDINGS_KEPT < kept.size(); i++) unlink(kept[i].file.c_str());
}

// The words of a line, read as a stream reads them, numbers whole or not at
// all; false once one is missing or is no number, and from then on.
class Words {
public:
    // Keeps a reference to the line, so a Words must not outlive the string it reads.
    explicit Words(const std::string& line) : line_(line) {}
    Words& operator>>(std::string& word) {
        // Runs of spaces are skipped; with no word left, the stream fails and the word comes back
        // empty.
        size_t from = line_.find_first_not_of(' ', at_);
        if (from == std::string::npos) {
            ok_ = false;
            word.clear();
            return *this;
        }
        at_ = std::min(line_.find(' ', from), line_.size());
        word = line_.substr(from, at_ - from);
        return *this;
    }
    template <typename T>
    Words& operator>>(T& number) {
        std::string word;
        *this >> word;
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(word.c_str(), &end, 10);
        if (word.empty() || *end != '\0' || errno == ERANGE) ok_ = false;
        number = static_cast<T>(v);
        return *this;
    }
    // Nothing resets ok_, so a chain such as words >> a >> b is false if any step failed.
    operator bool() const { return ok_; }

private:
    const std::string& line_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The replay's recorded character files, and the index of the next one replay_file hands out.
std::vector<RecordedFile> files_to_give;
size_t next_file;

}  // namespace

const char* build_digest() { return KARTH_BUILD_DIGEST; }

// Names from the current directory and from folder are merged, sorted and deduplicated; each is
// read from the current directory first, then from folder, and one that neither gives is left out
// of the digest.
std::string pictures_digest(const char* folder) {
    std::vector<std::string> names = files_in(".", ".i4n");
    if (folder && *folder) {
        std::vector<std::string> more = files_in(folder, ".i4n");
        names.insert(names.end(), more.begin(), more.end());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    uint32_t h = CHECK_START;
    bool any = false;
    for (const std::string& name : names) {
        std::string bytes;
        if (!read_whole(name, &bytes, SIZE_MAX) && !(folder && read_whole(std::string(folder) + "/" + name, &bytes, SIZE_MAX)))
            continue;
        // The name's terminating null goes in too, so "ab" then "c" hashes apart from "a" then
        // "bc".
        h = check_of(h, name.c_str(), name.size() + 1);
        h = check_of(h, bytes.data(), bytes.size());
        any = true;
    }
    return any ? hex_check(h) : "none";
}

// The name carries the local time to the second and the process id; O_EXCL and O_NOFOLLOW make the
// open fail, rather than reuse a file or follow a link, and then no recording is made.
bool recording_start(bool colour) {
    if (mkdir(FOLDER, 0755) != 0 && errno != EEXIST) return false;
    time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char when[32], made[32];
    std::strftime(when, sizeof when, "%Y-%m-%d-%H%M%S", &local);
    std::strftime(made, sizeof made, "%Y-%m-%d %H:%M:%S", &local);
    stamp = when;
    path = std::string(FOLDER) + "/" + stamp + "-" + std::to_string(getpid()) + ".rec";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!out) {
        if (fd >= 0) close(fd);
        path.clear();
        return false;
    }
    // Fresh state for the new recording; the header lines go through put, so they count in the
    // sum.
    sum = CHECK_START;
    polls = 0;
    played = false;
    character.clear();
    put(RECORDING_FIRST_LINE);
    put(std::string("build ") + build_digest());
    put(std::string("game ") + (colour ? "col" : "bw"));
    if (colour) put("pictures " + pictures_digest(picture_folder));
    put(std::string("made ") + made);
    // A header line that failed to write has already closed the file, and the result is then
    // false.
    return out != nullptr;
}

void recording_polls(int64_t n) { polls += n; }

void recording_key(RawKey key, int64_t clock) {
    if (!out) return;
    // played stays true once any key came while the character had a positive hp_max; character
    // keeps the last name with letters or digits in it.
    if (gs.ch.hp_max > 0) played = true;
    if (std::string name = name_part(gs.ch.char_name); !name.empty()) character = name;
    // After three empty polls, a key with ch 13 and scan 28 at clock 500 gives "key 3 13 28 500"
    // followed by the eight-digit state check.
    put("key " + std::to_string(polls) + " " + std::to_string(key.ch) + " " + std::to_string(key.scan) + " " +
        std::to_string(clock) + " " + hex_check(state_check()));
    polls = 0;
}

void recording_hangup(ScriptEvent::Kind where, int64_t clock) {
    std::string count = std::to_string(polls);
    // Only the pause form carries the clock, because read_recording and hangup_due need it only
    // there.
    put(where == ScriptEvent::HANGUP_IN_PAUSE  ? "hangup pause " + count + " " + std::to_string(clock)
        : where == ScriptEvent::HANGUP_IN_WAIT ? "hangup wait " + count
                                               : "hangup " + count);
    polls = 0;
}

void recording_file(const char* file) {
    std::string bytes;
    // The file is stored as it stands, at most LARGEST_FILE bytes in hex, or "none" when it is
    // missing, unreadable or not a regular file.
    put(std::string("file ") + file + " " + (read_whole(file, &bytes, LARGEST_FILE) ? to_hex(bytes) : "none"));
}

void recording_end(int64_t clock) {
    if (!out) return;
    if (gs.ch.hp_max > 0) played = true;
    put("end " + std::to_string(clock) + " " + hex_check(state_check()));
    put("sum " + hex_check(sum));
    // whole is false when writing the end or sum line failed, since put then closed the file.
    bool whole = out != nullptr;
    if (out) std::fclose(out);
    out = nullptr;
    if (!played || !whole) {
        unlink(path.c_str());
        path.clear();
        return;
    }
    // The final name is the character's letters and digits, or "demo", then the stamp; a taken
    // name gets -2, -3 and so on, so "demo-STAMP.rec" existing leads to "demo-STAMP-2.rec".
    std::string base = std::string(FOLDER) + "/" + (character.empty() ? "demo" : character) + "-" + stamp;
    std::string named = base + ".rec";
    for (int n = 2; access(named.c_str(), F_OK) == 0; n++) named = base + "-" + std::to_string(n) + ".rec";
    // If the rename fails, the file keeps its first name and path still points to it; prune runs
    // afterwards so the new recording is counted.
    if (rename(path.c_str(), named.c_str()) == 0) path = named;
    prune();
}

const std::string& recording_path() { return path; }

bool read_recording_file(const char* file, Recording* r, std::string* why) {
    std::string text;
    if (!read_whole(file, &text, SIZE_MAX)) {
        *why = "cannot read it";
        return false;
    }
    return read_recording(text, r, why);
}

bool read_recording(const std::string& text, Recording* r, std::string* why) {
    *r = Recording{};
    uint32_t check = CHECK_START;
    bool build_named = false;
    size_t at = 0;
    // Lines are split on newlines, and a last line with no newline still counts; the first line
    // must match exactly.
    for (int number = 1; at < text.size(); number++) {
        size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        at = end + 1;
        Words words(line);
        std::string word;
        words >> word;
        if (number == 1) {
            if (line != RECORDING_FIRST_LINE) {
                *why = "not a recording of this game";
                return false;
            }
        } else if (word == "sum") {
            std::string told;
            words >> told;
            // The sum must match the lines before it, and an end line must already have been read,
            // shown by end_clock being non-negative.
            if (told != hex_check(check) || r->end_clock < 0) {
                *why = "the recording has been changed since it was made (line " + std::to_string(number) +
                       ": its sum does not agree)";
                return false;
            }
            // The only successful return that keeps end_clock, and so turns on the end check.
            r->ended = true;
            return true;
        } else if (word == "build") {
            std::string digest;
            words >> digest;
            if (digest != build_digest()) {
                *why = "the recording was made by another build of the game (" + digest + "; this is " +
                       build_digest() + ")";
                return false;
            }
            build_named = true;
        } else if (word == "game") {
            std::string game;
            words >> game;
            // Any word but "col" means monochrome.
            r->colour = game == "col";
        } else if (word == "pictures") {
            words >> r->pictures;
        } else if (word == "made") {
        } else if (word == "file") {
            RecordedFile f;
            std::string hex;
            words >> f.name >> hex;
            f.present = hex != "none";
            // An unknown, malformed or badly hexed line stops reading here: whatever came before
            // it plays as a recording cut short.
            if (f.name.empty() || (f.present && !from_hex(hex, &f.bytes))) break;
            r->files.push_back(f);
        } else if (word == "key") {
            int ch, scan;
            ScriptEvent e{ScriptEvent::KEY, {}, 0};
            std::string told;
            // ch and scan must each lie in 0..255, polls must not be negative, and the check must
            // be eight lowercase hex digits.
            if (!(words >> e.polls >> ch >> scan >> e.clock >> told) || ch < 0 || ch > 255 || scan < 0 ||
                scan > 255 || e.polls < 0 || !read_check(told, &e.check))
                break;
            e.key = {static_cast<uint8_t>(ch), static_cast<uint8_t>(scan)};
            e.line = number;
            r->events.push_back(e);
        } else if (word == "hangup") {
            ScriptEvent e{ScriptEvent::HANGUP, {}, 0};
            std::string next;
            words >> next;
            bool read = true;
            if (next == "pause") {
                e.kind = ScriptEvent::HANGUP_IN_PAUSE;
                read = words >> e.polls >> e.clock;
            } else if (next == "wait") {
                e.kind = ScriptEvent::HANGUP_IN_WAIT;
                read = words >> e.polls;
            } else {
                // In the plain form the word just read is already the count, so it is read again
                // through a Words of its own: "hangup 7" gives polls 7.
                read = Words(next) >> e.polls;
            }
            if (!read || e.polls < 0) break;
            e.line = number;
            r->events.push_back(e);
        } else if (word == "end") {
            std::string told;
            if (!(words >> r->end_clock >> told) || !read_check(told, &r->end_check)) break;
        } else {
            break;
        }
        // The check is taken only after a line is accepted, and the sum line returns before
        // reaching here, so the sum covers exactly the lines before it.
        check = check_of(check, (line + "\n").data(), line.size() + 1);
    }
    if (!build_named) {
        *why = "the recording is cut short before it names its build";
        return false;
    }
    // Cut short: it plays as far as it goes.
    r->end_clock = -1;
    return true;
}

void replay_files(std::vector<RecordedFile> files) {
    files_to_give = std::move(files);
    next_file = 0;
}

// The game must ask for the same names in the same order; on a mismatch nothing is advanced.
// Removing the file first means a file recorded as "none" stays absent.
bool replay_file(const char* file) {
    if (next_file >= files_to_give.size() || files_to_give[next_file].name != file) return false;
    const RecordedFile& f = files_to_give[next_file++];
    unlink(file);
    if (!f.present) return true;
    FILE* w = std::fopen(file, "wb");
    if (!w) return false;
    bool written = std::fwrite(f.bytes.data(), 1, f.bytes.size(), w) == f.bytes.size();
    return std::fclose(w) == 0 && written;
}

std::string replay_disagreement(const ScriptEvent& e, int64_t clock, size_t number) {
    // Events with no recorded clock never disagree; the clock is compared before the state, and
    // number is the key's position as the caller counts it.
    if (e.clock < 0) return "";
    std::string where = "key " + std::to_string(number) + " (line " + std::to_string(e.line) + ")";
    if (clock != e.clock)
        return "the game stops agreeing with the recording at " + where + ": its clock is " + std::to_string(clock) +
               ", the recording's " + std::to_string(e.clock);
    if (state_check() != e.check) return "the game stops agreeing with the recording at " + where + ": its state differs";
    return "";
}

std::string replay_end_disagreement(const Recording& r, int64_t clock) {
    if (r.end_clock < 0) return "";
    if (clock != r.end_clock || state_check() != r.end_check)
        return "the game ends otherwise than the recording: " +
               (clock != r.end_clock ? "its clock is " + std::to_string(clock) + ", the recording's " +
                                           std::to_string(r.end_clock)
                                     : std::string("its state differs"));
    return "";
}
