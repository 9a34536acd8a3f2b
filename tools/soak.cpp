// Plays game after game on the headless console, each driven by random keys
// from a seed of its own and each in a fresh empty directory, and checks
// after every key that the console holds together:
//   - nothing was written outside the 40 x 25 grid;
//   - at the command prompt the pursuit column (column 22, rows 0 to 19: "@"
//     for an entry that holds a monster, a blank otherwise) shows the stack;
//   - the game reads its next key soon: the virtual clock moves on by no
//     more than the key's own polls and a bounded stretch of waits, the game
//     writes, polls and waits a bounded number of times, and a watchdog on
//     the real clock catches a loop that does none of these.
// With --colour DIR the games run the colour build's logic, with the picture
// files of DIR (tests/pictures) in every game's directory; every other game
// is short of frame memory, so that cached pictures are evicted and read
// again in the game's own flows. At every key the game reads the picture
// slots hold together too (not at the keys thrown away while a picture
// loads: the game's handles are set only once it has loaded):
//   - a free slot holds nothing and is neither in use, locked nor shown; a
//     filled one has a name, a frame list of 1 to 50 frames, and its frame
//     index and loop index within the list;
//   - the frame buffers held are exactly those the filled slots refer to;
//   - a picture on show is in use, and lies inside the map window; only a
//     picture on show animates or moves;
//   - the game's picture handles are negative (no picture) or name a filled
//     slot.
//
//   dungeon_soak [--seed S] [--from F] [--games N | --seconds T] [--keys K] [--colour DIR]
//   dungeon_soak --seed S --game G [--keys K] [--colour DIR] [--script FILE]
//
// The first form plays games F, F + 1, F + 2, ... (from 0 unless told; N
// games, 100 by default, or for T seconds), so that a long soak can run in
// parts side by side, with at most K keys each (3000 by default). The second plays game
// G alone, as the first would have played it, and with --script writes its
// keys as a dungeon_script script (for --colour DIR, to be played by
// dungeon_script --colour in a directory holding the pictures of DIR, where
// no game is short of frame memory). The games' directories are made under
// TMPDIR, or /dev/shm where it exists, and removed after each game. A failed
// check names the game, the key and the seed ("key K": the game had read K
// keys), prints the command that replays the game, and ends with status 1.
// The last line of a run that passes is the count of games and keys and the
// keys per second.
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/keyboard.h"
#include "console/pictures/pictures.h"
#include "console/screen.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/headless/random_keys.h"
#include "platform/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Bounds between two key reads. The longest stretch of waits the game makes
// without reading a key (a melee turn lost to the idle key, its blows and
// the pauses of a death) is a few hundred ticks.
constexpr int64_t MAX_WAIT_TICKS = 3000;
constexpr int64_t MAX_WRITES = 200000;
constexpr int64_t MAX_CALLS = 1000000;  // back-end calls other than writes
constexpr int WATCHDOG_SECONDS = 30;
// Frame buffers for the colour games short of memory: "you" and "blank" hold
// three, and the kobold alone needs four.
constexpr int SHORT_FRAME_BUDGET = 6;

bool write_script(const std::string& file, const RandomKeys& keys) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::string text = keys_script(keys);
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

// The game being played, for the checks and the messages.
struct Watch {
    const RandomKeys* keys = nullptr;
    int64_t last_tick = 0;  // clock_ticks(headless.clock) when the last key was read
    int64_t writes = 0, calls = 0;
    std::string failure;
};
Watch watch;
volatile sig_atomic_t keys_read;  // for the watchdog
// "soak: game G seed S key " and the replay command, ready for a signal handler.
char failure_prefix[128];
char replay_line[512];

uint64_t commands_read;             // keys read at the command prompt, in all games

struct SoakFailure {};

[[noreturn]] void fail(const std::string& what) {
    watch.failure = what;
    throw SoakFailure{};
}

void check_progress() {
    int64_t polls = headless.next < watch.keys->events.size() ? watch.keys->events[headless.next].polls : 0;
    if (clock_ticks(headless.clock) - watch.last_tick > polls / 100 + 1 + MAX_WAIT_TICKS)
        fail("no key read for " + std::to_string(clock_ticks(headless.clock) - watch.last_tick) + " ticks");
    if (++watch.calls > MAX_CALLS) fail("no key read in " + std::to_string(MAX_CALLS) + " console calls");
}

// read_command has just cleared the message area and written "->", and the
// cursor stands after it; no other prompt of the play loop looks like that.
bool at_command_prompt() {
    if (gs.turn_phase != PHASE_COMMAND || gs.player_dead || screen.row != 20 || screen.col != 2) return false;
    if (screen.cells[20][0].code != '-' || screen.cells[20][1].code != '>') return false;
    for (int c = 2; c < SCREEN_COLS; c++)
        if (screen.cells[20][c].code != ' ') return false;
    return true;
}

void check_pursuit_column() {
    for (int row = 0; row < PURSUIT_DEPTH; row++) {
        bool shown = screen.cells[row][22].code == '@';
        bool held = gs.ch.pursuer_kind[row] != 0;
        if (shown != held)
            fail("pursuit column row " + std::to_string(row) + " shows " + (shown ? "\"@\"" : "no \"@\"") +
                 ", the stack holds kind " + std::to_string(gs.ch.pursuer_kind[row]));
    }
}

void check_screen() {
    if (screen.stray_writes != 0)
        fail(std::to_string(screen.stray_writes) + " characters written outside the 40 x 25 screen");
}

// The picture files of the colour games' directories; empty for the monochrome build.
std::filesystem::path pictures_dir;

[[noreturn]] void slot_fails(int h, const std::string& what) {
    fail("picture slot " + std::to_string(h) + " (\"" + picture_slots[h].name + "\") " + what);
}

void check_pictures() {
    std::set<const Frame*> referred;
    for (int h = 0; h < PICTURE_SLOTS; h++) {
        const PictureSlot& s = picture_slots[h];
        const int count = s.frames->count;
        if (s.is_free) {
            if (s.in_use || s.locked || s.shown || s.name[0] != '\0' || count != -1)
                slot_fails(h, "is free but holds something or is used");
            continue;
        }
        if (s.name[0] == '\0') slot_fails(h, "holds a picture without a name");
        if (count < 1 || count > MAX_FRAMES) slot_fails(h, "has " + std::to_string(count) + " frames");
        for (int k = 0; k < count; k++) {
            if (!s.frames->frames[k]) slot_fails(h, "has no frame at index " + std::to_string(k));
            referred.insert(s.frames->frames[k]);
        }
        if (s.frame_index < 0 || s.frame_index >= count || s.loop_to < 0 || s.loop_to >= count)
            slot_fails(h, "is at frame index " + std::to_string(s.frame_index) + ", loops to " +
                              std::to_string(s.loop_to) + " of " + std::to_string(count));
        if ((s.animating || s.moving) && !s.shown) slot_fails(h, "animates or moves while not on show");
        if (!s.shown) continue;
        if (!s.in_use) slot_fails(h, "is on show but released");
        // The map window: rows 0 to 159, pixels 0 to 175; a picture is 36 x 36
        // pixels, drawn from pixel 4 * (col div 2).
        if (s.row < 0 || s.row + FRAME_ROWS > 160 || s.col < 0 || 4 * (s.col / 2) + 36 > 176)
            slot_fails(h, "is on show at (" + std::to_string(s.row) + ", " + std::to_string(s.col) +
                              "), outside the map window");
    }
    if (static_cast<int>(referred.size()) != picture_frames_held)
        fail(std::to_string(picture_frames_held) + " frame buffers held, " + std::to_string(referred.size()) +
             " referred to by the slots");
    const int16_t handles[] = {gs.pic_you, gs.pic_blank, gs.pic_monster, gs.pic_feature,
                               gs.pic_object, gs.pic_effect, gs.pic_inn};
    for (int16_t h : handles)
        if (h >= 0 && (h >= PICTURE_SLOTS || picture_slots[h].is_free))
            fail("a picture handle of the game is " + std::to_string(h) + ", which names no picture");
}

bool watched_key_waiting() {
    check_screen();
    check_progress();
    return headless_backend.key_waiting();
}

bool watched_take_key(RawKey* key) {
    check_screen();
#ifdef SOAK_PLANTED_FAULT
    // The soak's own test: the game's handle of its monster picture turns to
    // a free slot, as in a game that lost count of its pictures.
    for (int16_t h = 0; gs.pic_monster >= 0 && !discarding_keys && h < PICTURE_SLOTS; h++)
        if (picture_slots[h].is_free) gs.pic_monster = h;
#endif
    if (!pictures_dir.empty() && !discarding_keys) check_pictures();
    if (at_command_prompt()) {
        check_pursuit_column();
        commands_read++;
    }
    bool taken = headless_backend.take_key(key);
    watch.last_tick = clock_ticks(headless.clock);
    watch.writes = watch.calls = 0;
    keys_read = keys_read + 1;
    return taken;
}

int64_t watched_ticks() {
    check_progress();
    return headless_backend.ticks();
}

void watched_sleep_until(int64_t tick) {
    headless_backend.sleep_until(tick);
    check_progress();
}

void watched_pass_cycles(int64_t cycles) {
    headless_backend.pass_cycles(cycles);
    check_progress();
}

void watched_wrote(int code) {
    headless_backend.wrote(code);
    if (++watch.writes > MAX_WRITES) fail("no key read in " + std::to_string(MAX_WRITES) + " characters written");
}

Backend watched_backend() {
    Backend b = headless_backend;
    b.key_waiting = watched_key_waiting;
    b.take_key = watched_take_key;
    b.ticks = watched_ticks;
    b.sleep_until = watched_sleep_until;
    b.pass_cycles = watched_pass_cycles;
    b.wrote = watched_wrote;
    return b;
}

// Writes a number into a signal handler's message.
void put_number(char* buf, size_t& n, uint64_t v) {
    char digits[24];
    int d = 0;
    do digits[d++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) != 0);
    while (d > 0) buf[n++] = digits[--d];
}

void report_stop(const char* why) {
    char buf[256];
    size_t n = strlen(failure_prefix);
    std::memcpy(buf, failure_prefix, n);
    put_number(buf, n, static_cast<uint64_t>(headless.next));
    size_t w = strlen(why);
    std::memcpy(buf + n, why, w);
    n += w;
    [[maybe_unused]] ssize_t ignored = write(2, buf, n);
    ignored = write(2, replay_line, strlen(replay_line));
}

// A loop that makes no console call at all is seen from here.
void watchdog(int) {
    static sig_atomic_t seen = -1, still = 0;
    if (keys_read != seen) {
        seen = keys_read;
        still = 0;
        return;
    }
    if (++still < WATCHDOG_SECONDS) return;
    report_stop(": no key read for a long while (hang)\n");
    _exit(1);
}

void start_watchdog() {
    signal(SIGALRM, watchdog);
    itimerval every_second{{1, 0}, {1, 0}};
    setitimer(ITIMER_REAL, &every_second, nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
void sanitizer_died() { report_stop(": the sanitizer report above came from here\n"); }
#endif

const char* program;

// Stores sync the character file to disk; in memory that costs nothing, so
// the scratch directories go to /dev/shm unless TMPDIR names a place.
std::filesystem::path scratch_base() {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir && *tmpdir) return tmpdir;
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Every picture file of pictures_dir into a game's directory.
void copy_pictures(const std::filesystem::path& to) {
    std::error_code error;
    int copied = 0;
    for (std::filesystem::directory_iterator it(pictures_dir, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".i4n" && std::filesystem::copy_file(it->path(), to / it->path().filename(), error))
            copied++;
    if (error || copied == 0) {
        std::fprintf(stderr, "dungeon_soak: no pictures copied from %s%s%s\n", pictures_dir.c_str(),
                     error ? ": " : "", error ? error.message().c_str() : "");
        std::exit(2);
    }
}

// Plays one game in a fresh directory; the keys it read, or -1 on a failure.
int64_t play_game(uint64_t seed, uint64_t game, int budget) {
    static const Backend backend_watched = watched_backend();
    RandomKeys keys = random_keys(seed, game, budget);
    watch = Watch{};
    watch.keys = &keys;
    std::snprintf(failure_prefix, sizeof failure_prefix, "soak: game %llu seed %llu key ",
                  static_cast<unsigned long long>(game), static_cast<unsigned long long>(seed));
    if (pictures_dir.empty())
        std::snprintf(replay_line, sizeof replay_line,
                      "replay: %s --seed %llu --game %llu --keys %d --script game.keys; dungeon_script < game.keys\n",
                      program, static_cast<unsigned long long>(seed), static_cast<unsigned long long>(game), budget);
    else
        std::snprintf(replay_line, sizeof replay_line,
                      "replay: %s --seed %llu --game %llu --keys %d --colour %s --script game.keys; "
                      "cp %s/*.i4n . && dungeon_script --colour < game.keys\n",
                      program, static_cast<unsigned long long>(seed), static_cast<unsigned long long>(game), budget,
                      pictures_dir.c_str(), pictures_dir.c_str());

    bool failed = false;
    {
        ScratchDir scratch{"soak", scratch_base()};
        if (scratch.dir.empty()) {
            std::perror("dungeon_soak: mkdtemp");
            std::exit(2);
        }
        if (!pictures_dir.empty()) copy_pictures(scratch.dir);
        picture_frame_budget = !pictures_dir.empty() && game % 2 == 1 ? SHORT_FRAME_BUDGET : -1;
        try {
            run_events(keys.events, &backend_watched, !pictures_dir.empty());
            check_screen();
        } catch (SoakFailure&) {
            failed = true;
        }
    }
    if (failed) {
        std::fprintf(stderr, "%s%zu: %s\n%s", failure_prefix, headless.next, watch.failure.c_str(), replay_line);
        return -1;
    }
    return static_cast<int64_t>(headless.next);
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: dungeon_soak [--seed S] [--from F] [--games N | --seconds T] [--keys K] [--colour DIR]\n"
                 "       dungeon_soak --seed S --game G [--keys K] [--colour DIR] [--script FILE]\n");
    std::exit(2);
}

uint64_t number(const char* s) {
    char* end;
    unsigned long long v = std::strtoull(s, &end, 10);
    if (*s == '\0' || *end != '\0') usage();
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    program = argv[0];
    uint64_t seed = 1, games = 100, seconds = 0, budget = 3000, first = 0;
    int64_t only = -1;
    std::string script;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (i + 1 >= argc) usage();
        const char* v = argv[++i];
        if (a == "--seed") seed = number(v);
        else if (a == "--games") games = number(v);
        else if (a == "--from") first = number(v);
        else if (a == "--seconds") seconds = number(v);
        else if (a == "--keys") budget = number(v);
        else if (a == "--game") only = static_cast<int64_t>(number(v));
        else if (a == "--script") script = v;
        else if (a == "--colour") pictures_dir = std::filesystem::absolute(v);
        else usage();
    }
    if (budget == 0 || budget > 10000000 || (!script.empty() && only < 0)) usage();
    start_watchdog();
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(sanitizer_died);
#endif

    if (only >= 0) {
        if (!script.empty() && !write_script(script, random_keys(seed, static_cast<uint64_t>(only), int(budget)))) {
            std::fprintf(stderr, "dungeon_soak: cannot write %s\n", script.c_str());
            return 2;
        }
        int64_t read = play_game(seed, static_cast<uint64_t>(only), static_cast<int>(budget));
        if (read < 0) return 1;
        std::printf("game %lld: %lld keys read\n", static_cast<long long>(only), static_cast<long long>(read));
        return 0;
    }

    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    uint64_t played = 0, total_keys = 0;
    while (seconds > 0 ? elapsed() < static_cast<double>(seconds) : played < games) {
        int64_t read = play_game(seed, first + played, static_cast<int>(budget));
        if (read < 0) return 1;
        total_keys += static_cast<uint64_t>(read);
        played++;
    }
    double took = elapsed();
    std::printf("soak: seed %llu%s: %llu games, %llu keys (%llu at the command prompt) in %.1f s, %.0f keys/s\n",
                static_cast<unsigned long long>(seed), pictures_dir.empty() ? "" : " (colour)",
                static_cast<unsigned long long>(played),
                static_cast<unsigned long long>(total_keys), static_cast<unsigned long long>(commands_read), took,
                took > 0 ? static_cast<double>(total_keys) / took : 0.0);
    return 0;
}
