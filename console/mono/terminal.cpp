#include "console/mono/terminal.h"

#include <curses.h>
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
#include <langinfo.h>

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
int grown_from_rows, grown_from_cols;  // the size before we asked the terminal to grow, or 0
volatile sig_atomic_t quit_signal;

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

void on_quit_signal(int) { quit_signal = 1; }

// A fault we cannot recover from: give the terminal its settings back before dying.
void on_fatal_signal(int sig) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    static const char reset[] = "\033[0m\033[?25h\033[?1049l\r\n";
    ssize_t ignored = write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void check_signals() {
    if (quit_signal) devices_shutdown();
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

void draw_too_small() {
    erase();
    char line[80];
    std::snprintf(line, sizeof line, "Karthmoor needs %dx%d, this terminal is %dx%d.", SCREEN_COLS, SCREEN_ROWS, COLS,
                  LINES);
    mvaddnstr(0, 0, line, COLS);
    mvaddnstr(1, 0, "Please make it bigger.", COLS);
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

void end_of_terminal() {
    // The terminal is gone: nobody can answer any more.
    devices_shutdown();
}

bool input_gone(short revents) {
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    if (!(revents & POLLIN)) return false;
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0;
}

void wait_for_room();

void take_input(int c) {
    switch (c) {
        case KEY_RESIZE:
            if (too_small()) wait_for_room();
            clearok(curscr, TRUE);
            present();
            return;
        case KEY_UP: keys.push_back({0, 72}); return;
        case KEY_DOWN: keys.push_back({0, 80}); return;
        case KEY_LEFT: keys.push_back({0, 75}); return;
        case KEY_RIGHT: keys.push_back({0, 77}); return;
        case KEY_HOME: keys.push_back({0, 71}); return;
        case KEY_PPAGE: keys.push_back({0, 73}); return;
        case KEY_END: keys.push_back({0, 79}); return;
        case KEY_NPAGE: keys.push_back({0, 81}); return;
        case KEY_IC: keys.push_back({0, 82}); return;
        case KEY_DC: keys.push_back({0, 83}); return;
        case KEY_BACKSPACE:
        case 127: keys.push_back({8, 14}); return;
        case KEY_ENTER:
        case '\r':
        case '\n': keys.push_back({13, 28}); return;
        case 27: keys.push_back({27, 1}); return;
        default: break;
    }
    if (c >= KEY_F(1) && c <= KEY_F(10)) keys.push_back({0, static_cast<uint8_t>(59 + c - KEY_F(1))});
    else if (c == KEY_F(11) || c == KEY_F(12)) keys.push_back({0, static_cast<uint8_t>(133 + c - KEY_F(11))});
    else if (c > 0 && c < 127) keys.push_back({static_cast<uint8_t>(c), 0});
    // Anything else (bytes of other alphabets, the mouse) gives no key.
}

void pump() {
    check_signals();
    for (int c; (c = getch()) != ERR;) take_input(c);
}

// Sleeps until input comes or the deadline passes; signals wake it.
short sleep_ns(int64_t ns, bool watch_input) {
    if (ns < 0) ns = 0;
    timespec timeout{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int n = ppoll(&fd, watch_input ? 1 : 0, &timeout, nullptr);
    check_signals();
    return n > 0 ? fd.revents : 0;
}

// The game needs 40 x 25 cells; until it has them it says so and waits, and
// its clock does not run.
void wait_for_room() {
    int64_t since = monotonic_ns();
    while (too_small()) {
        draw_too_small();
        short revents = sleep_ns(1000000000LL, true);
        if (input_gone(revents)) end_of_terminal();
        for (int c; (c = getch()) != ERR;) {
            if (c == 3) devices_shutdown();
            if (c == KEY_RESIZE) break;
        }
    }
    paused_ns += monotonic_ns() - since;
    clear();
}

bool key_waiting() {
    if (keys.empty()) pump();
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
    int64_t deadline = tick_start_ns(until_tick < next_tick ? until_tick : next_tick);
    short revents = sleep_ns(deadline - before, true);
    if (input_gone(revents)) end_of_terminal();
    pump();
    int64_t polls = polls_in_ns(game_ns()) - polls_in_ns(before) - 1;
    return polls > 0 ? polls : 0;
}

void sleep_until_ns(int64_t deadline) {
    for (int64_t now = game_ns(); now < deadline; now = game_ns()) sleep_ns(deadline - now, false);
}

void sleep_until(int64_t tick) { sleep_until_ns(tick_start_ns(tick)); }
void pass_cycles(int64_t cycles) { sleep_until_ns(audio_pass(cycles)); }

void shutdown() {
    audio_stop();
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    if (grown_from_rows > 0) {
        std::printf("\033[8;%d;%dt", grown_from_rows, grown_from_cols);
        std::fflush(stdout);
    }
}

const Backend terminal_backend = {present,       key_waiting, take_key, ticks,   idle,    sleep_until,
                                  audio_speaker, pass_cycles, nullptr,  shutdown};

void install_signals() {
    struct sigaction quit {};
    quit.sa_handler = on_quit_signal;
    sigemptyset(&quit.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &quit, nullptr);
    struct sigaction fatal {};
    fatal.sa_handler = on_fatal_signal;
    sigemptyset(&fatal.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &fatal, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void ask_to_grow() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) return;
    if (ws.ws_row >= SCREEN_ROWS && ws.ws_col >= SCREEN_COLS) return;
    grown_from_rows = ws.ws_row;
    grown_from_cols = ws.ws_col;
    int rows = ws.ws_row < SCREEN_ROWS ? SCREEN_ROWS : ws.ws_row;
    int cols = ws.ws_col < SCREEN_COLS ? SCREEN_COLS : ws.ws_col;
    std::printf("\033[8;%d;%dt", rows, cols);
    std::fflush(stdout);
    // Give the terminal a moment to answer with a new size.
    timespec pause{0, 100000000L};
    nanosleep(&pause, nullptr);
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
    if (!newterm(nullptr, stdout, stdin)) {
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
