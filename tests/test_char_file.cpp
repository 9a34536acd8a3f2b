#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "game/char_file.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/scratch_dir.h"
#include "platform/screen_text.h"
#include "tests/transcript.h"

namespace fs = std::filesystem;

static std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

static void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

static std::string record_bytes() { return std::string(reinterpret_cast<const char*>(&gs.ch), sizeof gs.ch); }

// Every byte of the record set, the bytes behind the name's end included.
static void fill_record(const char* name) {
    auto* bytes = reinterpret_cast<uint8_t*>(&gs.ch);
    for (std::size_t i = 0; i < sizeof gs.ch; i++) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    std::memcpy(gs.ch.char_name, name, std::strlen(name) + 1);
}

// Runs f in a child process and gives back what it returned and how it ended.
struct ChildResult {
    int status;
    std::string out;
};
static ChildResult in_child(const std::function<std::string()>& f) {
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        std::string out = f();
        ssize_t ignored = write(pipe_fds[1], out.data(), out.size());
        (void)ignored;
        _exit(0);
    }
    close(pipe_fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {status, out};
}

// Root may write anywhere: a child that must meet the directory's permissions
// takes another user's identity first.
static void become_nobody() {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
}

static std::string store_result() {
    Transcript t;
    int result = store_character();
    return std::to_string(result) + "|" + t.text();
}

static void limit_file_size(rlim_t bytes) {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

class CharFile : public testing::Test {
protected:
    ScratchDir scratch{"charfile"};
    const std::string& dir = scratch.dir;
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(headless_begin(""));
    }
    // A test may have taken the directory's rights away; give them back so it can go.
    void TearDown() override { chmod(dir.c_str(), 0700); }
};

TEST_F(CharFile, FileNamesStayInTheCurrentDirectory) {
    const std::pair<const char*, const char*> table[] = {
        {"Brannocseven", "Brannocs.plr"}, {"Brannocs", "Brannocs.plr"}, {"svalin", "svalin.plr"},
        {"Ab1", "Ab1.plr"},               {"../../etc", "etc.plr"},      {"/x", "x.plr"},
        {"Sir Bob", "SirBob.plr"},        {"Sir Bobby Shafto", "SirBobby.plr"},
        {"", "_.plr"},  // an empty name in a crafted file: never a hidden file
        {"..", "_.plr"},
    };
    for (auto [name, file] : table) EXPECT_EQ(make_file_name(name), file);
}

TEST_F(CharFile, StoreAndReadEveryByte) {
    fill_record("Brannocseven");
    const std::string stored = record_bytes();
    {
        Transcript t;
        int32_t start = tick_count;
        EXPECT_EQ(store_character(), 1);
        EXPECT_EQ(t.text(), "[writing character file]\n[character written]\n");
        EXPECT_EQ(tick_count - start, 18);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"Brannocs.plr"});
    EXPECT_EQ(file_bytes("Brannocs.plr"), stored);

    std::memset(&gs.ch, 0, sizeof gs.ch);
    std::strcpy(gs.ch.char_name, "Brannocs");
    gs.demo_mode = 1;  // left from a game with the demonstration character
    Transcript t;
    int32_t start = tick_count;
    // The name typed only chooses the file; the longer stored name comes back.
    EXPECT_EQ(read_character(gs.ch.char_name), 1);
    EXPECT_EQ(record_bytes(), stored);
    // Reading does not touch the flag: the idle time-out stays off for this character.
    EXPECT_EQ(gs.demo_mode, 1);
    EXPECT_EQ(t.text(), "reading Brannocs.plr\nBrannocseven read\ncharacter removed from disk");
    EXPECT_EQ(tick_count - start, 18);
    EXPECT_TRUE(entries().empty());
}

TEST_F(CharFile, ReadsTheLayoutOfAnyWriter) {
    std::string file(466, '\0');
    auto put16 = [&](std::size_t at, int16_t v) {
        file[at] = static_cast<char>(v & 0xff);
        file[at + 1] = static_cast<char>((v >> 8) & 0xff);
    };
    auto put_double = [&](std::size_t at, double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; i++) file[at + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    };
    file.replace(0, 5, "Hand\0", 5);
    for (int i = 0; i < 6; i++) put16(42 + 2 * i, static_cast<int16_t>(10 + i));
    put_double(54, 1234.0);
    put_double(62, 77.0);
    put_double(70, 5000.0);
    put16(78, 3);
    put16(80, -2);
    put16(84, 150);
    put16(114 + 2 * DRNK, -9);
    put16(216 + 38, 321);
    put16(256 + 6, 2);
    file[465] = 'Z';
    write_file("Hand.plr", file + "extra bytes are never read");

    ASSERT_EQ(read_character("Hand"), 1);
    const CharacterRecord& c = gs.ch;
    EXPECT_STREQ(c.char_name, "Hand");
    EXPECT_EQ(c.stats[STR], 10);
    EXPECT_EQ(c.stats[CHR], 15);
    EXPECT_EQ(double(c.gold), 1234.0);
    EXPECT_EQ(double(c.safe_gold), 77.0);
    EXPECT_EQ(double(c.experience), 5000.0);
    EXPECT_EQ(c.char_level, 3);
    EXPECT_EQ(c.hp, -2);
    EXPECT_EQ(c.pos_x, 150);
    EXPECT_EQ(c.timers[DRNK], -9);
    EXPECT_EQ(c.pursuer_hp[19], 321);
    EXPECT_EQ(c.box_code[3], 2);
    EXPECT_EQ(c.spare[201], 'Z');
}

TEST_F(CharFile, OnlyALowerCaseSvKeepsTheFile) {
    const std::pair<const char*, bool> table[] = {
        {"svalin", true}, {"sv", true}, {"Svalin", false}, {"sValin", false}, {"SV", false}, {"vsalin", false}};
    for (auto [name, kept] : table) {
        fill_record(name);
        ASSERT_EQ(store_character(), 1);
        Transcript t;
        EXPECT_EQ(read_character(name), 1) << name;
        std::string text = t.text();
        EXPECT_EQ(fs::exists(make_file_name(name)), kept) << name;
        EXPECT_EQ(text.find("character removed from disk") != std::string::npos, !kept) << text;
        fs::remove(make_file_name(name));
    }
}

TEST_F(CharFile, AnEmptyNameIsStoredVisiblyAndReadBack) {
    fill_record("");
    const std::string stored = record_bytes();
    ASSERT_EQ(store_character(), 1);
    EXPECT_EQ(entries(), std::vector<std::string>{"_.plr"});
    std::memset(&gs.ch, 0, sizeof gs.ch);
    EXPECT_EQ(read_character(""), 1);
    EXPECT_EQ(record_bytes(), stored);
    EXPECT_TRUE(entries().empty());
}

TEST_F(CharFile, AShortFileIsRefusedWithItsLength) {
    fill_record("Brannocs");
    const std::string stored = record_bytes();
    for (std::size_t size : {465, 1, 0}) {
        std::memset(&gs.ch, 0, sizeof gs.ch);
        write_file("Short.plr", stored.substr(0, size));
        Transcript t;
        int32_t start = tick_count;
        EXPECT_EQ(read_character("Short"), 0);
        EXPECT_EQ(t.text(), "reading Short.plr\nError while reading character file" "status = " +
                                std::to_string(size) + " clength = 466\n");
        EXPECT_EQ(tick_count - start, 36);
        // What arrived has replaced the start of the record; the file stays.
        EXPECT_EQ(record_bytes().substr(0, size), stored.substr(0, size));
        EXPECT_EQ(file_bytes("Short.plr").size(), size);
    }
}

TEST_F(CharFile, AMissingFileIsNotFound) {
    Transcript t;
    int32_t start = tick_count;
    EXPECT_EQ(read_character("Nobody"), 0);
    EXPECT_EQ(t.text(), "Cannot find character file");
    EXPECT_EQ(tick_count - start, 36);
}

// Nothing but a regular file is read, and nothing is waited for: a FIFO
// without a writer, a socket, a device and a directory are files the game
// cannot find, and stay where they are.
TEST_F(CharFile, OnlyARegularFileIsRead) {
    ASSERT_EQ(mkfifo("Fifo.plr", 0600), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, "Sock.plr");
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink("/dev/zero", "Dev.plr");
    fs::create_directory("Dir.plr");
    const std::vector<std::string> before = entries();
    // A read that blocks ends the child by the alarm instead of holding the test.
    ChildResult read = in_child([] {
        alarm(10);
        std::string out;
        for (const char* name : {"Fifo", "Sock", "Dev", "Dir"}) {
            Transcript t;
            int32_t start = tick_count;
            int result = read_character(name);
            out += std::string(name) + " " + std::to_string(result) + " " + std::to_string(tick_count - start) +
                   " " + t.text() + "\n";
        }
        return out;
    });
    close(sock);
    EXPECT_TRUE(WIFEXITED(read.status)) << read.status;
    EXPECT_EQ(read.out,
              "Fifo 0 36 Cannot find character file\n"
              "Sock 0 36 Cannot find character file\n"
              "Dev 0 36 Cannot find character file\n"
              "Dir 0 36 Cannot find character file\n");
    EXPECT_EQ(entries(), before);
}

// A store killed between naming its temporary file and the rename leaves that
// file; the next store of the same name clears it, but not the file of a
// store still going on (which holds its lock) nor those of other names.
TEST_F(CharFile, AStoreClearsWhatKilledStoresLeft) {
    fill_record("Brannocs");
    for (const char* left : {".Brannocs.plr.4242.tmp", ".Brannocs.plr.77.tmp", ".Other.plr.4242.tmp"})
        write_file(left, record_bytes());
    const std::string busy = std::string(".Brannocs.plr.") + std::to_string(getpid() + 1) + ".tmp";
    write_file(busy, "");
    int held = open(busy.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_EQ(store_result(), "1|[writing character file]\n[character written]\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{busy, ".Other.plr.4242.tmp", "Brannocs.plr"}));
    EXPECT_EQ(file_bytes("Brannocs.plr"), record_bytes());
    close(held);
}

// The file stored keeps the mode the player gave the old one; a new file
// has the mode the umask leaves.
TEST_F(CharFile, AStoreKeepsTheModeOfTheFile) {
    fill_record("svtest");
    const struct {
        mode_t umask, before, after;  // before 0: no file yet
    } table[] = {{022, 0, 0644}, {077, 0, 0600}, {002, 0, 0664}, {022, 0600, 0600}, {077, 0664, 0664}, {0, 0400, 0400}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << std::oct << row.umask << " " << row.before);
        fs::remove("svtest.plr");
        if (row.before) {
            write_file("svtest.plr", "");
            chmod("svtest.plr", row.before);
        }
        mode_t old_umask = umask(row.umask);
        int stored = store_character();
        umask(old_umask);
        EXPECT_EQ(stored, 1);
        struct stat st;
        ASSERT_EQ(stat("svtest.plr", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.after);
    }
    // Read in (an "sv" name keeps its file) and stored again, as a player does.
    chmod("svtest.plr", 0600);
    ASSERT_EQ(read_character("svtest"), 1);
    ASSERT_EQ(store_character(), 1);
    struct stat st;
    ASSERT_EQ(stat("svtest.plr", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(CharFile, ANameOfDemoIsNeverStored) {
    for (uint8_t demo_mode : {0, 1}) {
        std::strcpy(gs.ch.char_name, "demo");
        gs.demo_mode = demo_mode;
        EXPECT_EQ(store_result(), "0|Cannot store demonstration character\n");
        EXPECT_TRUE(entries().empty());
    }
    std::strcpy(gs.ch.char_name, "Demo");
    EXPECT_EQ(store_result(), "1|[writing character file]\n[character written]\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"Demo.plr"});
}

TEST_F(CharFile, AFailedStoreKeepsTheOldFileAndLeavesNothingElse) {
    fill_record("Brannocs");
    ASSERT_EQ(store_character(), 1);
    const std::string old_file = file_bytes("Brannocs.plr");
    gs.ch.hp = 999;

    // A disk that fills up after 100 bytes.
    ChildResult full = in_child([] {
        signal(SIGXFSZ, SIG_IGN);
        limit_file_size(100);
        return store_result();
    });
    EXPECT_EQ(full.out, "0|[writing character file]\nError writing character file\n");

    // The program killed in the middle of the write.
    ChildResult killed = in_child([] {
        limit_file_size(100);
        return store_result();
    });
    EXPECT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGXFSZ) << killed.status;

    EXPECT_EQ(entries(), std::vector<std::string>{"Brannocs.plr"});
    EXPECT_EQ(file_bytes("Brannocs.plr"), old_file);
    EXPECT_EQ(store_character(), 1);
    EXPECT_EQ(file_bytes("Brannocs.plr"), record_bytes());
}

// Where a back end keeps the files elsewhere too (the browser's storage), a
// store that place refuses fails as on a full disk and play goes on; each
// store and read hands over only its own file.
static std::vector<std::string> handed;
static bool keeps;
static bool keep_file(const char* file) {
    handed.push_back(file);
    return keeps;
}

TEST_F(CharFile, AStoreTheFilesPlaceRefusesFailsAsAFullDisk) {
    save_files = keep_file;
    fill_record("Brannocseven");
    keeps = false;
    EXPECT_EQ(store_result(), "0|[writing character file]\nError writing character file\n");
    keeps = true;
    EXPECT_EQ(store_result(), "1|[writing character file]\n[character written]\n");
    EXPECT_EQ(read_character("Brannocs"), 1);
    save_files = nullptr;
    EXPECT_EQ(handed, (std::vector<std::string>{"Brannocs.plr", "Brannocs.plr", "Brannocs.plr"}));
}

TEST_F(CharFile, AFileThatCannotBeCreated) {
    fill_record("Brannocs");
    // A directory standing where the file would go.
    fs::create_directory("Brannocs.plr");
    EXPECT_EQ(store_result(), "0|[writing character file]\nError in opening Brannocs.plr\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"Brannocs.plr"});
    EXPECT_TRUE(fs::is_directory("Brannocs.plr"));
    fs::remove("Brannocs.plr");

    // A directory the player may not write in.
    chmod(dir.c_str(), 0555);
    ChildResult denied = in_child([] {
        become_nobody();
        return store_result();
    });
    EXPECT_EQ(denied.out, "0|Error in opening Brannocs.plr\n");
    EXPECT_TRUE(entries().empty());

    // The current directory deleted from under the game: the file system
    // refuses the file at once, or (tmpfs) only its name.
    chmod(dir.c_str(), 0700);
    fs::remove(dir);
    std::string gone = store_result();
    EXPECT_TRUE(gone == "0|Error in opening Brannocs.plr\n" ||
                gone == "0|[writing character file]\nError writing character file\n")
        << gone;
}

TEST_F(CharFile, AFileThatCannotBeDeletedIsNotPlayed) {
    fill_record("Brannocs");
    ASSERT_EQ(store_character(), 1);
    chmod(dir.c_str(), 0555);
    ChildResult denied = in_child([] {
        become_nobody();
        Transcript t;
        int result = read_character("Brannocs");
        return std::to_string(result) + "|" + t.text();
    });
    EXPECT_EQ(denied.out, "0|reading Brannocs.plr\nBrannocs read\nCannot delete character file");
    EXPECT_EQ(entries(), std::vector<std::string>{"Brannocs.plr"});
}

// Another game stores the same character while this one reads it: only the
// file read is deleted, and the newer one stays.
TEST_F(CharFile, AReadDeletesOnlyTheFileItRead) {
    fill_record("Brannocs");
    const std::string older = record_bytes();
    ASSERT_EQ(store_character(), 1);
    gs.ch.gold = 1234.0;
    static std::string newer;
    newer = record_bytes();
    // The other game's store lands as soon as this one says it is reading.
    static bool stored;
    stored = false;
    Backend watching = *backend;
    watching.wrote = [](int) {
        if (stored) return;
        stored = true;
        write_file("other.tmp", newer);
        std::rename("other.tmp", "Brannocs.plr");
    };
    const Backend* real = backend;
    backend = &watching;
    int result = read_character("Brannocs");
    backend = real;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record_bytes(), older);
    EXPECT_EQ(entries(), std::vector<std::string>{"Brannocs.plr"});
    EXPECT_EQ(file_bytes("Brannocs.plr"), newer);
}

TEST_F(CharFile, AnyFileContentIsReadAndStoredSafely) {
    write_file("Junk.plr", std::string(466, '\xff'));
    Transcript t;
    EXPECT_EQ(read_character("Junk"), 1);
    // The stored name has no end within its field: it is shown up to the
    // right edge of the screen and the next store stays in the current directory.
    std::string text = t.text();
    std::string name_shown;
    for (int i = 0; i < SCREEN_COLS - 5; i++) name_shown += code_text(255);
    EXPECT_NE(text.find("\n" + name_shown + " read\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[stored as _.plr: type no name]\n"), std::string::npos) << text;
    EXPECT_EQ(store_character(), 1);
    EXPECT_EQ(entries(), std::vector<std::string>{"_.plr"});
}

// A name that cannot be typed (only a crafted file holds one) is stored under
// its letters and digits, which the player is told to type, and reads back so.
TEST_F(CharFile, ANameThatCannotBeTypedIsStoredUnderOneThatCan) {
    fill_record("Sir Bob");
    const std::string stored = record_bytes();
    write_file("Bob.plr", stored);
    {
        Transcript t;
        EXPECT_EQ(read_character("Bob"), 1);
        EXPECT_NE(t.text().find("Sir Bob read\n[stored as SirBob.plr: type SirBob]\n"), std::string::npos)
            << t.text();
    }
    EXPECT_EQ(store_character(), 1);
    EXPECT_EQ(entries(), std::vector<std::string>{"SirBob.plr"});
    std::memset(&gs.ch, 0, sizeof gs.ch);
    EXPECT_EQ(read_character("SirBob"), 1);
    EXPECT_EQ(record_bytes(), stored);
    // A typed name says nothing more.
    fill_record("Bob");
    ASSERT_EQ(store_character(), 1);
    Transcript plain;
    EXPECT_EQ(read_character("Bob"), 1);
    EXPECT_EQ(plain.text().find("[stored as"), std::string::npos) << plain.text();
}

// The line that names the character read ends at the right edge of the screen.
TEST_F(CharFile, TheReadLineOfALongNameIsCutAtTheEdge) {
    const std::string forty = "abcdefghijABCDEFGHIJ0123456789klmnopqrst";
    fill_record(forty.c_str());
    ASSERT_EQ(store_character(), 1);
    Transcript t;
    EXPECT_EQ(read_character(forty.c_str()), 1);
    EXPECT_EQ(t.text().substr(0, 62), "reading abcdefgh.plr\n" + forty.substr(0, 35) + " read\n");
    EXPECT_STREQ(gs.ch.char_name, forty.c_str());
    EXPECT_EQ(screen.stray_writes, 0);
}
