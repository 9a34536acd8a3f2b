#include "console/mono/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "console/audio/audio.h"
#include "console/backend.h"
#include "console/devices.h"
#include "console/screen.h"

namespace {

std::deque<RawKey> keys;
termios saved_termios;
int64_t clock_start_ns;
// Time spent waiting for a bigger terminal: the game's clock stands still.
// The audio thread reads the clock too.
std::atomic<int64_t> paused_ns;
bool wide_glyphs;   // the locale can show the block and double-line characters
winsize size_found, size_asked;  // the size at start and the one we asked for, if we asked
volatile sig_atomic_t quit_signal;  // the last quit signal that came, 0 if none
bool input_closed;                  // the terminal has hung up: nobody can answer any more
sigset_t wake_signals;  // held off except while sleeping, so that none is missed

// Signals that end the game the ordinary way, through devices_shutdown.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};
// Faults and limits after which the program cannot go on: restore what we can and die of the signal.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

int64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int64_t game_ns() { return monotonic_ns() - clock_start_ns - paused_ns; }

// The first nanosecond of a tick on the game's clock.
int64_t tick_start_ns(int64_t tick) {
    return static_cast<int64_t>((static_cast<wide_int>(tick) * 65536 * 1000000000LL + 1193181) / 1193182);
}

bool too_small() { return LINES < SCREEN_ROWS || COLS < SCREEN_COLS; }

void on_quit_signal(int sig) { quit_signal = sig; }

// A fault we cannot recover from: give the terminal its settings back (plain
// attributes, cursor shown, normal keypad, main screen) before dying of it.
void on_fatal_signal(int sig) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    static const char reset[] = "\033[0m\033[?25h\033[?1l\033>\033[?1049l\r\n";
    ssize_t ignored = write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// A closed terminal and SIGHUP or SIGTERM let the game keep its character
// first, which it can do only at a key wait, where its state is whole; the
// other quit signals end the game at once.
void check_signals(bool key_wait) {
    bool hangup = input_closed || quit_signal == SIGHUP || quit_signal == SIGTERM;
    if (hangup && key_wait) devices_hangup();
    if (quit_signal && !hangup) devices_shutdown();
}

void put_cell(int r, int c, const ScreenCell& cell) {
    wchar_t wc = L'?';
    int code = cell.code;
    if (code == 219) wc = wide_glyphs ? L'\u2588' : L'#';
    else if (code == 205) wc = wide_glyphs ? L'\u2550' : L'=';
    else if (code == 186) wc = wide_glyphs ? L'\u2551' : L'|';
    else if (code >= 32 && code < 127) wc = static_cast<wchar_t>(code);
    else if (code == 0) wc = L' ';
    wchar_t text[2] = {wc, L'\0'};
    cchar_t cc;
    setcchar(&cc, text, cell.look == LOOK_HIGHLIGHT ? A_REVERSE : A_NORMAL, 0, nullptr);
    mvadd_wch(r, c, &cc);
}

// Says what size the game needs, wrapped to whatever width there is.
void draw_too_small() {
    erase();
    char text[160];
    std::snprintf(text, sizeof text,
                  "Karthmoor needs a terminal of %d columns by %d rows; this one has %d by %d. "
                  "Please make it bigger.",
                  SCREEN_COLS, SCREEN_ROWS, COLS, LINES);
    int row = 0, col = 0;
    for (const char* word = text; *word && row < LINES;) {
        int len = static_cast<int>(std::strcspn(word, " "));
        if (col > 0 && col + 1 + len > COLS) {
            row++;
            col = 0;
        } else if (col > 0) {
            col++;
        }
        if (row < LINES) mvaddnstr(row, col, word, len < COLS ? len : COLS);
        col += len;
        word += len;
        word += std::strspn(word, " ");
    }
    refresh();
}

void present() {
    if (too_small()) return;
    for (int r = 0; r < SCREEN_ROWS; r++)
        for (int c = 0; c < SCREEN_COLS; c++) put_cell(r, c, screen.cells[r][c]);
    int row = screen.row, col = screen.col;
    if (row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLS) move(row, col);
    refresh();
}

// Hang-up, error, or end of input: the terminal is gone.
bool input_gone(short revents) {
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    if (!(revents & POLLIN)) return false;
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0;
}

// Sleeps until input comes, a signal arrives or `ns` have passed; ends the
// game on a quit signal or when the terminal has gone, for some only at a key wait.
void sleep_ns(int64_t ns, bool key_wait) {
    if (ns < 0) ns = 0;
    timespec timeout{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    // A closed terminal is not watched any more: it would wake every poll at once.
    pollfd fd{input_closed ? -1 : STDIN_FILENO, POLLIN, 0};
    sigset_t normal;
    sigprocmask(SIG_BLOCK, &wake_signals, &normal);
    check_signals(key_wait);
    int n = ppoll(&fd, 1, &timeout, &normal);
    sigprocmask(SIG_SETMASK, &normal, nullptr);
    if (n > 0 && input_gone(fd.revents)) input_closed = true;
    check_signals(key_wait);
}

// The game needs 40 x 25 cells; until it has them it says so and waits, and
// its clock does not run. Keys typed meanwhile are dropped, except Ctrl-C.
// A hang-up or a signal to stop lets the game go on to its next key wait,
// where it ends.
void wait_for_room() {
    int64_t since = monotonic_ns();
    while (too_small() && !input_closed && !quit_signal) {
        draw_too_small();
        sleep_ns(1000000000LL, false);
        for (int c; (c = getch()) != ERR;) {
            if (c == 3) devices_shutdown();
            if (c == KEY_RESIZE) break;
        }
    }
    paused_ns += monotonic_ns() - since;
    clear();
}

void push_scan(int scan) { keys.push_back({0, static_cast<uint8_t>(scan)}); }

// F1 to F12, alone and with Shift, Ctrl or Alt (terminfo numbers them in
// groups of twelve), as the PC keyboard codes them.
int function_key_scan(int n) {
    static const int f1[] = {59, 84, 94, 0, 104};     // F1..F10 of each group
    static const int f11[] = {133, 135, 137, 0, 139};  // F11, F12 of each group
    int group = (n - 1) / 12, k = (n - 1) % 12;
    if (group > 4 || f1[group] == 0) return 0;
    return k < 10 ? f1[group] + k : f11[group] + k - 10;
}

// Alt with a key of the main block: the PC gives the key's scan code and no character.
int alt_scan(int c) {
    static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const int first[] = {120, 16, 30, 43};
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    for (int i = 0; i < 4; i++)
        if (const char* p = c > 0 ? std::strchr(rows[i], c) : nullptr) return first[i] + static_cast<int>(p - rows[i]);
    return 0;
}

void take_input(int c);

// Escape arrived: alone it is the Escape key; at once followed by more it
// is Alt with a key, or a key sequence the terminal description does not know.
void after_escape() {
    int next = getch();
    if (next == ERR) {
        keys.push_back({27, 1});
    } else if (next == 'O') {
        // The numeric keypad in application mode.
        static const char keypad[] = "*+,-./0123456789";
        int final = getch();
        if (final == ERR) push_scan(alt_scan('o'));
        else if (final == 'M') keys.push_back({13, 28});
        else if (final >= 'j' && final <= 'y') keys.push_back({static_cast<uint8_t>(keypad[final - 'j']), 0});
    } else if (next == '[') {
        // Parameters and intermediates up to the final byte: dropped whole.
        int b;
        do b = getch();
        while (b >= 0x20 && b < 0x40);
    } else if (next >= ' ' && next < 127) {
        if (int scan = alt_scan(next)) push_scan(scan);
    } else {
        keys.push_back({27, 1});
        take_input(next);
    }
}

void take_input(int c) {
    switch (c) {
        case KEY_RESIZE:
            // The whole screen again from our copy, once there is room for it.
            if (too_small()) wait_for_room();
            clearok(curscr, TRUE);
            present();
            return;
        case KEY_UP: push_scan(72); return;
        case KEY_DOWN: push_scan(80); return;
        case KEY_LEFT: push_scan(75); return;
        case KEY_RIGHT: push_scan(77); return;
        case KEY_HOME:
        case KEY_A1: push_scan(71); return;
        case KEY_PPAGE:
        case KEY_A3: push_scan(73); return;
        case KEY_B2: push_scan(76); return;
        case KEY_END:
        case KEY_C1: push_scan(79); return;
        case KEY_NPAGE:
        case KEY_C3: push_scan(81); return;
        case KEY_IC: push_scan(82); return;
        case KEY_DC: push_scan(83); return;
        case KEY_BTAB: push_scan(15); return;
        case KEY_BACKSPACE:
        case 127: keys.push_back({8, 14}); return;
        case KEY_ENTER:
        case '\r':
        case '\n': keys.push_back({13, 28}); return;
        case 27: after_escape(); return;
        default: break;
    }
    if (c >= KEY_F(1) && c <= KEY_F(60)) {
        if (int scan = function_key_scan(c - KEY_F0)) push_scan(scan);
    } else if (c > 0 && c < 127) {
        keys.push_back({static_cast<uint8_t>(c), 0});
    }
    // Anything else (bytes of other alphabets, keys the PC does not have) gives no key.
}

void pump(bool key_wait) {
    check_signals(key_wait);
    for (int c; (c = getch()) != ERR;) take_input(c);
}

bool key_waiting() {
    if (keys.empty()) pump(true);
    return !keys.empty();
}

bool take_key(RawKey* key) {
    if (!key_waiting()) return false;
    *key = keys.front();
    keys.pop_front();
    return true;
}

int64_t ticks() { return ticks_in_ns(game_ns()); }

int64_t idle(int64_t until_tick) {
    if (!keys.empty()) return 0;
    int64_t before = game_ns();
    int64_t next_tick = ticks_in_ns(before) + 1;
    sleep_ns(tick_start_ns(until_tick < next_tick ? until_tick : next_tick) - before, true);
    pump(true);
    int64_t polls = polls_in_ns(game_ns()) - polls_in_ns(before) - 1;
    return polls > 0 ? polls : 0;
}

// Keys typed meanwhile are read into the queue, so that a resize is redrawn
// and a closed terminal noticed even during a pause.
void sleep_until_ns(int64_t deadline) {
    for (int64_t now = game_ns(); now < deadline; now = game_ns()) {
        sleep_ns(deadline - now, false);
        pump(false);
    }
}

void sleep_until(int64_t tick) { sleep_until_ns(tick_start_ns(tick)); }
void pass_cycles(int64_t cycles) { sleep_until_ns(audio_pass(cycles)); }

void set_size(const winsize& ws) {
    std::printf("\033[8;%d;%dt", ws.ws_row, ws.ws_col);
    std::fflush(stdout);
}

void shutdown() {
    audio_stop();
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    // Give back the size we asked for, unless the player has resized it since.
    winsize now{};
    if (size_asked.ws_row > 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) == 0 && now.ws_row == size_asked.ws_row &&
        now.ws_col == size_asked.ws_col)
        set_size(size_found);
}

const Backend terminal_backend = {present,       key_waiting, take_key, ticks,   idle,    sleep_until,
                                  audio_speaker, pass_cycles, nullptr,  shutdown};

void install_signals() {
    struct sigaction quit {};
    quit.sa_handler = on_quit_signal;
    sigemptyset(&quit.sa_mask);
    sigemptyset(&wake_signals);
    sigaddset(&wake_signals, SIGWINCH);
    for (int sig : QUIT_SIGNALS) {
        sigaction(sig, &quit, nullptr);
        sigaddset(&wake_signals, sig);
    }
    struct sigaction fatal {};
    fatal.sa_handler = on_fatal_signal;
    sigemptyset(&fatal.sa_mask);
    for (int sig : FATAL_SIGNALS) sigaction(sig, &fatal, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// Many terminals open at 80 x 24: ask for the rows and columns missing.
void ask_to_grow() {
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size_found) != 0 || size_found.ws_row == 0) return;
    if (size_found.ws_row >= SCREEN_ROWS && size_found.ws_col >= SCREEN_COLS) return;
    size_asked = size_found;
    if (size_asked.ws_row < SCREEN_ROWS) size_asked.ws_row = SCREEN_ROWS;
    if (size_asked.ws_col < SCREEN_COLS) size_asked.ws_col = SCREEN_COLS;
    set_size(size_asked);
    // Give the terminal a moment to answer with a new size.
    timespec pause{0, 100000000L};
    nanosleep(&pause, nullptr);
}

// A terminal that cannot put the cursor anywhere (TERM=dumb) cannot show the game.
bool can_place_cursor() {
    char* cup = tigetstr(const_cast<char*>("cup"));
    return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

}  // namespace

bool terminal_start() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "dungeon_bw: needs a terminal to play in\n");
        return false;
    }
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    wide_glyphs = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    tcgetattr(STDIN_FILENO, &saved_termios);
    ask_to_grow();
    // The size is the terminal's own, now and after every resize, not what
    // LINES and COLUMNS once said.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    bool usable = newterm(nullptr, stdout, stdin) != nullptr;
    if (usable && !can_place_cursor()) {
        endwin();
        usable = false;
    }
    if (!usable) {
        std::fprintf(stderr, "dungeon_bw: cannot use this terminal (TERM=%s)\n",
                     std::getenv("TERM") ? std::getenv("TERM") : "");
        return false;
    }
    install_signals();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    clock_start_ns = monotonic_ns();
    audio_start(game_ns);
    backend = &terminal_backend;
    if (too_small()) wait_for_room();
    return true;
}
