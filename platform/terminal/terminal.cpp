#include "platform/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/host.h"
#include "platform/pc_keys.h"
#include "platform/screen_text.h"
#include "platform/realtime/realtime.h"

namespace {

termios saved_termios;
bool wide_glyphs;   // the locale can show the block and double-line characters
winsize size_found, size_asked;  // the size at start and the one we asked for, if we asked
bool input_closed;                  // the terminal has hung up: nobody can answer any more
sigset_t wake_signals;  // held off except while sleeping, so that none is missed

// Faults and limits after which the program cannot go on: restore what we can and die of the signal.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

bool too_small() { return LINES < SCREEN_ROWS || COLS < SCREEN_COLS; }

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

void put_cell(int r, int c, const ScreenCell& cell) {
    wchar_t text[2] = {code_wide(cell.code, wide_glyphs), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, cell.look == LOOK_HIGHLIGHT ? A_REVERSE : A_NORMAL, 0, nullptr);
    mvadd_wch(r, c, &cc);
}

// "one more row", "15 more columns".
std::string more(int n, const char* unit) {
    return (n == 1 ? std::string("one") : std::to_string(n)) + " more " + unit + (n == 1 ? "" : "s");
}

// "24 rows", "1 column".
std::string count(int n, const char* unit) { return std::to_string(n) + " " + unit + (n == 1 ? "" : "s"); }

// `text` in lines of at most `width` columns, broken between words (a word
// longer than that is cut).
std::vector<std::string> wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t at = text.find_first_not_of(' '); at != std::string::npos;) {
        size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, std::min<size_t>(end - at, static_cast<size_t>(width)));
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = text.find_first_not_of(' ', end);
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Says what the terminal lacks, wrapped to whatever width there is.
void draw_too_small() {
    erase();
    std::string lacks, has, needs;
    auto short_of = [&](int have, int need, const char* unit) {
        if (have >= need) return;
        const char* also = lacks.empty() ? "" : " and ";
        lacks += also + more(need - have, unit);
        has += also + count(have, unit);
        needs += also + std::to_string(need);
    };
    short_of(LINES, SCREEN_ROWS, "row");
    short_of(COLS, SCREEN_COLS, "column");
    std::string text = "Karthmoor needs " + lacks + ": this terminal has " + has + ", the game needs " + needs +
                       ". Please make it bigger.";
    int row = 0;
    for (const std::string& line : wrapped(text, COLS)) {
        if (row >= LINES) break;
        mvaddstr(row++, 0, line.c_str());
    }
    refresh();
}

// From 80 columns the side panel stands right of the screen, which keeps to
// the top left; a narrower terminal, larger than the screen, shows the screen
// in its middle.
constexpr int PANEL_FROM_COLS = 80;
constexpr int PANEL_LEFT = SCREEN_COLS + 2;

bool panel_shown() { return COLS >= PANEL_FROM_COLS; }
int top() { return panel_shown() ? 0 : (LINES - SCREEN_ROWS) / 2; }
int left() { return panel_shown() ? 0 : (COLS - SCREEN_COLS) / 2; }

void draw_panel() {
    if (!panel_shown()) return;
    const std::vector<std::string>& lines = panel_lines(COLS - PANEL_LEFT, LINES);
    for (int r = 0; r < LINES; r++) {
        move(r, SCREEN_COLS);
        clrtoeol();
        if (r >= static_cast<int>(lines.size())) continue;
        const std::string& line = lines[static_cast<size_t>(r)];
        for (size_t i = 0; i < line.size(); i++)
            put_cell(r, PANEL_LEFT + static_cast<int>(i), {static_cast<uint8_t>(line[i]), LOOK_NORMAL});
    }
}

// The host's own note ("paused", how a replay ended): at the foot of the
// panel, else on the rows below the screen, wrapped to their width; where
// there is neither, the screen alone.
std::string note_text;

void draw_note() {
    int col = panel_shown() ? PANEL_LEFT : left();
    std::vector<std::string> lines = wrapped(note_text, COLS - col);
    int row = panel_shown() ? std::max(0, LINES - static_cast<int>(lines.size())) : top() + SCREEN_ROWS;
    attron(A_REVERSE);
    for (const std::string& line : lines) {
        if (row >= LINES) break;
        move(row, col);
        clrtoeol();
        mvaddstr(row++, col, line.c_str());
    }
    attroff(A_REVERSE);
}

void present() {
    if (too_small()) return;
    for (int r = 0; r < SCREEN_ROWS; r++)
        for (int c = 0; c < SCREEN_COLS; c++) put_cell(top() + r, left() + c, screen_cell(r, c));
    draw_panel();
    if (!panel_shown()) {
        for (int r = top() + SCREEN_ROWS; r < LINES; r++) {
            move(r, 0);
            clrtoeol();
        }
    }
    draw_note();
    int row, col;
    screen_cursor(&row, &col);
    if (row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLS) move(top() + row, left() + col);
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
// game on a quit signal or when the terminal has gone.
void sleep_ns(int64_t ns) {
    if (ns < 0) ns = 0;
    timespec timeout{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    // A closed terminal is not watched any more: it would wake every poll at once.
    pollfd fd{input_closed ? -1 : STDIN_FILENO, POLLIN, 0};
    sigset_t normal;
    sigprocmask(SIG_BLOCK, &wake_signals, &normal);
    check_quit(input_closed);
    int n = ppoll(&fd, 1, &timeout, &normal);
    sigprocmask(SIG_SETMASK, &normal, nullptr);
    if (n > 0 && input_gone(fd.revents)) input_closed = true;
    check_quit(input_closed);
}

// The game needs 40 x 25 cells; until it has them it says so and waits, and
// its clock does not run. Keys typed meanwhile are dropped, except Ctrl-C,
// which ends the game as a hang-up does.
void wait_for_room() {
    int64_t since = monotonic_ns();
    while (too_small()) {
        draw_too_small();
        sleep_ns(1000000000LL);
        for (int c; (c = getch()) != ERR;) {
            if (c == 3) devices_hangup();
            if (c == KEY_RESIZE) break;
        }
    }
    clock_stood_still(since);
    clear();
}

void push_scan(int scan) { queue_key({0, static_cast<uint8_t>(scan)}); }

void note(const char* text) {
    note_text = text;
    present();
}

// Ctrl-Z, or SIGTSTP sent from outside: the pause that begins takes the
// game to the shell.
bool suspend_wanted;
volatile std::sig_atomic_t stop_signalled;

void on_stop_signal(int) { stop_signalled = 1; }

void catch_stop_signal() {
    struct sigaction stop {};
    stop.sa_handler = on_stop_signal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);
}

// A shell with job control gives each job a process group of its own; a game
// the terminal runs itself (`xterm -e`) has no shell to go back to, and
// Ctrl-Z only pauses it.
bool shell_to_go_back_to() { return getpgrp() != getsid(0); }

// The whole process group stops, as Ctrl-Z stops it in a shell, with the
// terminal as the game found it: its settings, the main screen, the cursor
// and the keypad. The paused clock stays still while it is away; `fg` brings
// it back redrawn, still paused until a key. A terminal closed meanwhile
// wakes it with SIGHUP and SIGCONT, and the hang-up keeps the character as
// at any other time.
void suspend() {
    suspend_wanted = false;
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, &before);
    kill(0, SIGTSTP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    catch_stop_signal();
    // Back: the settings the player left the terminal with are the ones the
    // game gives back at its end, and its size may have changed.
    if (tcgetattr(STDIN_FILENO, &saved_termios) == 0) def_shell_mode();
    reset_prog_mode();
    keypad(stdscr, TRUE);  // endwin took the keypad out of application mode
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && is_term_resized(ws.ws_row, ws.ws_col))
        resize_term(ws.ws_row, ws.ws_col);
    if (too_small()) wait_for_room();
    // The first refresh after endwin draws the whole screen again; erased
    // first, nothing stays where it stood at another size.
    erase();
    present();
}

// Ctrl-Z pauses the game and, where there is a shell, stops it; in a pause it
// stops it again, or without a shell ends the pause as any key does.
void stop_typed() {
    bool can_stop = shell_to_go_back_to();
    if (!game_paused()) {
        suspend_wanted = can_stop;
        pause_game();
    } else if (can_stop) {
        suspend();
    } else {
        pause_game();
    }
}

void take_input(int c);

// Escape arrived: alone it is the Escape key; at once followed by more it
// is Alt with a key, or a key sequence the terminal description does not know.
void after_escape() {
    int next = getch();
    if (next == ERR) {
        queue_key(PC_ESCAPE);
    } else if (next == 'O') {
        // The numeric keypad in application mode.
        static const char keypad[] = "*+,-./0123456789";
        int final = getch();
        if (final == ERR) push_scan(alt_scan('o'));
        else if (final == 'M') queue_key(PC_ENTER);
        else if (final >= 'j' && final <= 'y') queue_key({static_cast<uint8_t>(keypad[final - 'j']), 0});
    } else if (next == '[') {
        // Parameters and intermediates up to the final byte: dropped whole.
        int b;
        do b = getch();
        while (b >= 0x20 && b < 0x40);
    } else if (next >= ' ' && next < 127) {
        if (int scan = alt_scan(next)) push_scan(scan);
    } else {
        queue_key(PC_ESCAPE);
        take_input(next);
    }
}

void take_input(int c) {
    switch (c) {
        case KEY_RESIZE:
            // The whole screen again from our copy, once there is room for
            // it, in the middle of the new size.
            if (too_small()) wait_for_room();
            erase();
            clearok(curscr, TRUE);
            present();
            return;
        case KEY_UP: push_scan(SCAN_UP); return;
        case KEY_DOWN: push_scan(SCAN_DOWN); return;
        case KEY_LEFT: push_scan(SCAN_LEFT); return;
        case KEY_RIGHT: push_scan(SCAN_RIGHT); return;
        case KEY_HOME:
        case KEY_A1: push_scan(SCAN_HOME); return;
        case KEY_PPAGE:
        case KEY_A3: push_scan(SCAN_PAGE_UP); return;
        case KEY_B2: push_scan(SCAN_CENTRE); return;
        case KEY_END:
        case KEY_C1: push_scan(SCAN_END); return;
        case KEY_NPAGE:
        case KEY_C3: push_scan(SCAN_PAGE_DOWN); return;
        case KEY_IC: push_scan(SCAN_INSERT); return;
        case KEY_DC: push_scan(SCAN_DELETE); return;
        case KEY_BTAB: push_scan(SCAN_TAB); return;
        case KEY_BACKSPACE:
        case 127: queue_key(PC_BACKSPACE); return;
        case KEY_ENTER:
        case '\r':
        case '\n': queue_key(PC_ENTER); return;
        case 27: after_escape(); return;
        case 3: ctrl_c_typed(); return;
        case 26: stop_typed(); return;
        default: break;
    }
    if (c >= KEY_F(1) && c <= KEY_F(60)) {
        if (int scan = function_key_scan(c - KEY_F0)) push_scan(scan);
    } else if (c > 0 && c < 127) {
        queue_key({static_cast<uint8_t>(c), 0});
    }
    // Anything else (bytes of other alphabets, keys the PC does not have) gives no key.
}

void pump() {
    for (int c; (c = getch()) != ERR;) take_input(c);
    if (stop_signalled) {
        stop_signalled = 0;
        stop_typed();
    }
    check_quit(input_closed);
}

// The pause Ctrl-Z began has begun: the game goes to the shell.
void wait_for_input(int64_t ns) {
    if (suspend_wanted && game_paused()) suspend();
    sleep_ns(ns);
    pump();
}


void set_size(const winsize& ws) {
    std::printf("\033[8;%d;%dt", ws.ws_row, ws.ws_col);
    std::fflush(stdout);
}

void shutdown() {
    realtime_stop();
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    // Give back the size we asked for, unless the player has resized it since.
    winsize now{};
    if (size_asked.ws_row > 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) == 0 && now.ws_row == size_asked.ws_row &&
        now.ws_col == size_asked.ws_col)
        set_size(size_found);
}

const Backend terminal_backend = realtime_backend(present, shutdown);

void install_signals() {
    sigemptyset(&wake_signals);
    sigaddset(&wake_signals, SIGWINCH);
    sigaddset(&wake_signals, SIGTSTP);
    catch_stop_signal();
    install_quit_signals(&wake_signals);
    struct sigaction fatal {};
    fatal.sa_handler = on_fatal_signal;
    sigemptyset(&fatal.sa_mask);
    for (int sig : FATAL_SIGNALS) sigaction(sig, &fatal, nullptr);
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
    realtime_start(wait_for_input, pump, note);
    backend = &terminal_backend;
    if (too_small()) wait_for_room();
    return true;
}
