#include "platform/window/window.h"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/colour/bitmap.h"
#include "console/colour/glyphs.h"
#include "console/panel/panel.h"
#include "platform/frame_tracker.h"
#include "platform/layout.h"
#include "platform/pc_keys.h"
#include "platform/quiet_errors.h"
#include "platform/realtime/realtime.h"
#include "platform/speaker_timeline.h"

namespace {

constexpr uint32_t ROW_FORMAT = SDL_PIXELFORMAT_ARGB8888;
constexpr uint32_t argb(const uint8_t rgb[3]) {
    return 0xFF000000u | static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
}
constexpr uint32_t PALETTE[4] = {argb(PALETTE_RGB[0]), argb(PALETTE_RGB[1]), argb(PALETTE_RGB[2]),
                                 argb(PALETTE_RGB[3])};

SDL_Window* window;
bool closed;      // the player closed the window
bool text_taken;  // the key pressed last is queued already: the text SDL sends for it is dropped

int64_t next_frame_ns;       // the next presentation, at the earliest (monotonic)
int64_t frame_ns;            // one frame of the display

// One pixel of the window on one axis: it mixes the bitmap pixels `from`
// and `to`, the second weighing `weight` 256ths.
struct Tap {
    int16_t from, to;
    uint16_t weight;
};
SDL_Rect area;  // where the picture lies in the window; black round it
WindowLayout layout;
bool panel_shown = true;              // Ctrl+Tab shows and hides the side panel
std::vector<std::string> panel_drawn;  // its lines as the window shows them
std::vector<uint32_t> panel_pixels;    // one row of its cells being made
std::vector<Tap> columns, rows;
std::vector<uint32_t> line;  // one row of the window being made

int64_t ceil_ms(int64_t ns) { return (ns + 999999) / 1000000; }

// The bitmap's `in` pixels shown on `out`: enlarged by the smallest whole
// factor that is not smaller, each pixel a block, then brought down to
// `out` by linear filtering. At a whole multiple it is the enlargement alone.
std::vector<Tap> taps(int out, int in) {
    int factor = whole_factor(out, in);
    int64_t big = static_cast<int64_t>(in) * factor;
    std::vector<Tap> t(static_cast<size_t>(out));
    for (int i = 0; i < out; i++) {
        // The centre of window pixel i, on the enlarged image, in 2*out-ths of its pixels.
        int64_t u = (2 * i + 1) * big - out;
        int64_t j = u / (2 * out), rest = u % (2 * out);
        int64_t k = std::min(j + 1, big - 1);
        Tap& tap = t[static_cast<size_t>(i)];
        tap = {static_cast<int16_t>(j / factor), static_cast<int16_t>(k / factor),
               static_cast<uint16_t>((rest * 256 + out) / (2 * out))};
        if (tap.from == tap.to) tap.weight = 0;
    }
    return t;
}

// a and b mixed, b weighing w 256ths, a byte of each at a time.
uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0) return a;
    uint32_t odd = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8 & 0xFF00FF;
    uint32_t even = (((a >> 8) & 0xFF00FF) * (256 - w) + ((b >> 8) & 0xFF00FF) * w) & 0xFF00FF00;
    return odd | even;
}

uint32_t colour_at(const Tap& col, int y) {
    return mix(PALETTE[bitmap_pixel(col.from, y)], PALETTE[bitmap_pixel(col.to, y)], col.weight);
}

// The window pixels (first..last) that take from the bitmap pixels lo..hi.
void span(const std::vector<Tap>& t, int lo, int hi, int* first, int* last) {
    *first = static_cast<int>(std::partition_point(t.begin(), t.end(), [&](const Tap& a) { return a.to < lo; }) -
                              t.begin());
    *last = static_cast<int>(std::partition_point(t.begin(), t.end(), [&](const Tap& a) { return a.from <= hi; }) -
                             t.begin()) - 1;
}

// Draws the window pixels made from the bitmap's columns x0..x1 and rows
// y0..y1 into the surface; gives the window rectangle drawn.
SDL_Rect draw(SDL_Surface* s, int x0, int x1, int y0, int y1) {
    int c0, c1, r0, r1;
    span(columns, x0, x1, &c0, &c1);
    span(rows, y0, y1, &r0, &r1);
    int width = c1 - c0 + 1;
    auto row_pixels = [&](int r) {
        return static_cast<uint8_t*>(s->pixels) + (area.y + r) * s->pitch + (area.x + c0) * s->format->BytesPerPixel;
    };
    for (int r = r0; r <= r1; r++) {
        const Tap& row = rows[static_cast<size_t>(r)];
        const Tap* above = r > r0 ? &rows[static_cast<size_t>(r - 1)] : nullptr;
        if (above && above->from == row.from && above->to == row.to && above->weight == row.weight) {
            std::memcpy(row_pixels(r), row_pixels(r - 1), static_cast<size_t>(width * s->format->BytesPerPixel));
            continue;
        }
        for (int c = c0; c <= c1; c++) {
            const Tap& col = columns[static_cast<size_t>(c)];
            uint32_t top = colour_at(col, row.from);
            line[static_cast<size_t>(c - c0)] = row.weight ? mix(top, colour_at(col, row.to), row.weight) : top;
        }
        SDL_ConvertPixels(width, 1, ROW_FORMAT, line.data(), width * 4, s->format->format, row_pixels(r), s->pitch);
    }
    return {area.x + c0, area.y + r0, width, r1 - r0 + 1};
}

// The side panel's lines that changed since they were drawn (all of them
// when `all`), in white on black, in the colour build's font.
void draw_panel(SDL_Surface* s, bool all) {
    if (!layout.panel) return;
    if (!frame_panel_changed() && !all) return;
    const std::vector<std::string>& lines = panel_lines(layout.panel_cols, layout.panel_rows);
    int scale = layout.panel_scale, cell = 8 * scale, width = layout.panel_cols * cell;
    panel_pixels.resize(static_cast<size_t>(width * cell));
    std::vector<SDL_Rect> drawn;
    const std::string blank;
    for (size_t r = 0; r < static_cast<size_t>(layout.panel_rows); r++) {
        const std::string& text = r < lines.size() ? lines[r] : blank;
        if (!all && text == (r < panel_drawn.size() ? panel_drawn[r] : blank)) continue;
        std::fill(panel_pixels.begin(), panel_pixels.end(), PALETTE[0]);
        for (size_t i = 0; i < text.size(); i++) {
            const uint8_t* glyph = glyph_rows(static_cast<uint8_t>(text[i]));
            for (int py = 0; py < cell; py++)
                for (int px = 0; px < cell; px++)
                    if (glyph[py / scale] & (0x80 >> (px / scale)))
                        panel_pixels[static_cast<size_t>(py * width) + i * static_cast<size_t>(cell) +
                                     static_cast<size_t>(px)] = PALETTE[3];
        }
        SDL_Rect row = {layout.panel_x, static_cast<int>(r) * cell, width, cell};
        SDL_ConvertPixels(width, cell, ROW_FORMAT, panel_pixels.data(), width * 4, s->format->format,
                          static_cast<uint8_t*>(s->pixels) + row.y * s->pitch + row.x * s->format->BytesPerPixel,
                          s->pitch);
        drawn.push_back(row);
    }
    panel_drawn = lines;
    if (!all && !drawn.empty()) SDL_UpdateWindowSurfaceRects(window, drawn.data(), static_cast<int>(drawn.size()));
}

void measure_frame() {
    SDL_DisplayMode mode;
    int hz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 ? mode.refresh_rate : 0;
    frame_ns = 1000000000LL / (hz > 0 ? hz : 60);
}

// The window's size is new, or its surface lost: everything again.
void redraw() {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return;
    layout = window_layout(s->w, s->h, panel_shown);
    area = {layout.x, layout.y, layout.w, layout.h};
    columns = taps(area.w, BITMAP_WIDTH);
    rows = taps(area.h, BITMAP_HEIGHT);
    line.resize(static_cast<size_t>(area.w));
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    frame_all_shown();
    draw(s, 0, BITMAP_WIDTH - 1, 0, BITMAP_HEIGHT - 1);
    draw_panel(s, true);
    SDL_UpdateWindowSurface(window);
    measure_frame();
    next_frame_ns = monotonic_ns() + frame_ns;
    frame_due = false;
}

// Shows what changed in the image since it was last shown, if anything did.
void show_changes() {
    frame_due = false;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return;
    if (FrameArea changed = frame_changes(); !changed.none()) {
        SDL_Rect drawn = draw(s, changed.x0, changed.x1, changed.y0, changed.y1);
        SDL_UpdateWindowSurfaceRects(window, &drawn, 1);
        next_frame_ns = monotonic_ns() + frame_ns;
    }
    // The picture first: the panel never holds back what a key did there.
    draw_panel(s, false);
}

// The image is shown at most once a frame of the display: a change that
// comes sooner is shown at the end of the frame, by the wait.
void present() {
    frame_due = true;
    if (monotonic_ns() >= next_frame_ns) show_changes();
}

void toggle_full_screen() {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Keys that give no text, by their place on the keyboard, as (character, PC scan code).
struct PlainKey {
    SDL_Scancode key;
    RawKey pc;
    bool keypad;  // a key of the numeric keypad, which gives text while Num Lock is on
};
constexpr PlainKey PLAIN_KEYS[] = {
    {SDL_SCANCODE_RETURN, PC_ENTER, false},
    {SDL_SCANCODE_KP_ENTER, PC_ENTER, false},
    {SDL_SCANCODE_ESCAPE, PC_ESCAPE, false},
    {SDL_SCANCODE_BACKSPACE, PC_BACKSPACE, false},
    {SDL_SCANCODE_TAB, PC_TAB, false},
    {SDL_SCANCODE_UP, pc_scan(SCAN_UP), false},
    {SDL_SCANCODE_DOWN, pc_scan(SCAN_DOWN), false},
    {SDL_SCANCODE_LEFT, pc_scan(SCAN_LEFT), false},
    {SDL_SCANCODE_RIGHT, pc_scan(SCAN_RIGHT), false},
    {SDL_SCANCODE_HOME, pc_scan(SCAN_HOME), false},
    {SDL_SCANCODE_END, pc_scan(SCAN_END), false},
    {SDL_SCANCODE_PAGEUP, pc_scan(SCAN_PAGE_UP), false},
    {SDL_SCANCODE_PAGEDOWN, pc_scan(SCAN_PAGE_DOWN), false},
    {SDL_SCANCODE_INSERT, pc_scan(SCAN_INSERT), false},
    {SDL_SCANCODE_DELETE, pc_scan(SCAN_DELETE), false},
    {SDL_SCANCODE_KP_8, pc_scan(SCAN_UP), true},
    {SDL_SCANCODE_KP_2, pc_scan(SCAN_DOWN), true},
    {SDL_SCANCODE_KP_4, pc_scan(SCAN_LEFT), true},
    {SDL_SCANCODE_KP_6, pc_scan(SCAN_RIGHT), true},
    {SDL_SCANCODE_KP_7, pc_scan(SCAN_HOME), true},
    {SDL_SCANCODE_KP_1, pc_scan(SCAN_END), true},
    {SDL_SCANCODE_KP_9, pc_scan(SCAN_PAGE_UP), true},
    {SDL_SCANCODE_KP_3, pc_scan(SCAN_PAGE_DOWN), true},
    {SDL_SCANCODE_KP_0, pc_scan(SCAN_INSERT), true},
    {SDL_SCANCODE_KP_PERIOD, pc_scan(SCAN_DELETE), true},
    {SDL_SCANCODE_KP_5, pc_scan(SCAN_CENTRE), true},
};

// Characters come from the text SDL makes of the keys (so that Shift and the
// keyboard's layout are right); here the keys that give none.
// The window's own switches act once a press: a key held, or a release the
// display delivers late, repeats the press, which would switch them back.
void key_down(const SDL_Keysym& k, bool repeat) {
    text_taken = false;
    bool shift = k.mod & KMOD_SHIFT, ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_ALT;
    if ((k.scancode == SDL_SCANCODE_RETURN && alt) || (k.scancode == SDL_SCANCODE_F11 && !(shift || ctrl || alt))) {
        if (!repeat) toggle_full_screen();
        return;
    }
    // F12 is no key of the game's: it turns the sound off and on.
    if (k.scancode == SDL_SCANCODE_F12 && !(shift || ctrl || alt)) {
        if (!repeat) timeline_mute(!timeline_muted());
        return;
    }
    // Ctrl+Tab shows and hides the side panel: the game never sees it, as
    // Ctrl gives it only with letters.
    if (k.scancode == SDL_SCANCODE_TAB && ctrl && !alt) {
        if (!repeat) {
            panel_shown = !panel_shown;
            redraw();
        }
        return;
    }
    if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F12) {
        int group = function_key_group(shift, ctrl, alt);
        if (int scan = function_key_scan(k.scancode - SDL_SCANCODE_F1 + 1 + 12 * group))
            queue_key({0, static_cast<uint8_t>(scan)});
        return;
    }
    if (ctrl && !alt) {
        // Ctrl-C acts at once, as SIGINT does, not behind the keys typed before it.
        if (k.sym == 'c') ctrl_c_typed();
        else if (k.sym >= 'a' && k.sym <= 'z') queue_key({static_cast<uint8_t>(k.sym - 'a' + 1), 0});
        return;
    }
    // The left Alt only: on many keyboards the right one is AltGr, which makes characters.
    if ((k.mod & KMOD_LALT) && k.sym > 0 && k.sym < 128) {
        if (int scan = alt_scan(k.sym)) {
            queue_key({0, static_cast<uint8_t>(scan)});
            text_taken = true;
        }
        return;
    }
    if (alt) return;
    if (k.scancode == SDL_SCANCODE_TAB && shift) {
        queue_key(pc_scan(SCAN_TAB));
        return;
    }
    for (const PlainKey& p : PLAIN_KEYS)
        if (p.key == k.scancode && !(p.keypad && (k.mod & KMOD_NUM))) queue_key(p.pc);
}

void text_input(const char* text) {
    if (text_taken) {
        text_taken = false;
        return;
    }
    // Characters of other alphabets give no key.
    for (const char* p = text; *p; p++)
        if (*p >= 32 && *p < 127) queue_key({static_cast<uint8_t>(*p), 0});
}

void take_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: closed = true; break;
        case SDL_KEYDOWN: key_down(e.key.keysym, e.key.repeat != 0); break;
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
            break;
        default: break;
    }
}

sigset_t quit_signals;  // held off in every thread; one of their own takes them

// SDL's wait sleeps on when a signal interrupts it, and a handler may not
// call SDL: the quit signals are taken here, and an event wakes the wait.
void take_quit_signals() {
    for (;;) {
        int sig;
        if (sigwait(&quit_signals, &sig) != 0) continue;
        quit_signal = sig;
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
}

// A closed window, like a closed terminal, lets the game keep its character
// at once; the keys pressed before it are thrown away.
void pump() {
    for (SDL_Event e; SDL_PollEvent(&e);) take_event(e);
    check_quit(closed);
}

// Sleeps in SDL until an event comes or `ns` have passed; a change of the
// image waiting for its frame is shown on time meanwhile.
void wait_for_input(int64_t ns) {
    int64_t end = monotonic_ns() + ns;
    for (;;) {
        int64_t now = monotonic_ns();
        if (frame_due && now >= next_frame_ns) show_changes();
        if (now >= end) break;
        int64_t until = frame_due ? std::min(end, next_frame_ns) : end;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(ceil_ms(until - now)))) {
            take_event(e);
            break;
        }
    }
    pump();
}

// The window goes with the process: the display server takes it down with
// the connection. Destroying it first would race with the wake-up messages
// SDL sends it over a second connection, and the error of one that comes too
// late ends the program with status 1 as it closes that connection.
void shutdown() { realtime_stop(); }

const Backend window_backend = realtime_backend(present, shutdown);

// The window opens as large as the desktop's free area takes it, frame and all.
bool open_window() {
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) desk = {0, 0, 1600, 1200};
    Size size = window_opening(desk.w, desk.h);
    window = SDL_CreateWindow("Karthmoor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                              SDL_WINDOW_RESIZABLE);
    if (!window) return false;
    SDL_SetWindowMinimumSize(window, WINDOW_LEAST.w, WINDOW_LEAST.h);
    SDL_PumpEvents();  // the desktop may have said how wide its frame is
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0) {
        size = window_opening(desk.w - left - right, desk.h - top - bottom);
        SDL_SetWindowSize(window, size.w, size.h);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

// SDL falls back on drivers that show nothing (offscreen, dummy) when it
// finds no display; they count only when asked for by name.
bool display_opens() {
    QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strstr(asked, driver))) {
        SDL_SetError("no display found");
        return false;
    }
    return true;
}

}  // namespace

bool window_start() {
    // Before SDL, or a library under it, starts a thread: each inherits the mask.
    sigemptyset(&quit_signals);
    install_quit_signals(&quit_signals);
    pthread_sigmask(SIG_BLOCK, &quit_signals, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!display_opens() || !open_window()) {
        std::fprintf(stderr, "dungeon_col: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    // X11 shows the window's image from shared memory, a changed part at a
    // time; drawing it through OpenGL instead would cost more memory and time.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        keep_character_on_lost_display();
    }
    // Only keys and the window's own events wake the game.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP})
        SDL_EventState(type, SDL_IGNORE);
    SDL_StartTextInput();
    redraw();
    std::thread(take_quit_signals).detach();
    realtime_start(wait_for_input, pump);
    backend = &window_backend;
    return true;
}
