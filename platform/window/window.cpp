#include "platform/window/window.h"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "console/backend.h"
#include "console/host.h"
#include "platform/frame_tracker.h"
#include "platform/layout.h"
#include "platform/pc_keys.h"
#include "platform/quiet_errors.h"
#include "platform/realtime/realtime.h"
#include "platform/speaker_timeline.h"
#include "platform/window/keys.h"
#include "platform/window/scaler.h"
#include "platform/window/side_panel.h"

namespace {

SDL_Window* window;
bool closed;  // the player closed the window

int64_t next_frame_ns;  // the next presentation, at the earliest (monotonic)
int64_t frame_ns;       // one frame of the display

WindowLayout layout;
bool panel_shown = true;  // Ctrl+Tab shows and hides the side panel

int64_t ceil_ms(int64_t ns) { return (ns + 999999) / 1000000; }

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
    scaler_fit({layout.x, layout.y, layout.w, layout.h});
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    frame_all_shown();
    scaler_draw(s, 0, BITMAP_WIDTH - 1, 0, BITMAP_HEIGHT - 1);
    draw_side_panel(window, s, layout, true);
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
        SDL_Rect drawn = scaler_draw(s, changed.x0, changed.x1, changed.y0, changed.y1);
        SDL_UpdateWindowSurfaceRects(window, &drawn, 1);
        next_frame_ns = monotonic_ns() + frame_ns;
    }
    // The picture first: the panel never holds back what a key did there.
    draw_side_panel(window, s, layout, false);
}

// The image is shown at most once a frame of the display: a change that
// comes sooner is shown at the end of the frame, by the wait.
void present() {
    frame_due = true;
    if (monotonic_ns() >= next_frame_ns) show_changes();
}

void act(WindowSwitch what) {
    switch (what) {
        case WindowSwitch::FULL_SCREEN: {
            bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        }
        case WindowSwitch::SOUND: timeline_mute(!timeline_muted()); break;
        case WindowSwitch::PANEL:
            panel_shown = !panel_shown;
            redraw();
            break;
        case WindowSwitch::PAUSE: pause_game(); break;
        case WindowSwitch::NONE: break;
    }
}

// The host's own line ("paused"), in the window's title and on the panel.
// The image as the game left it is shown first, an animation step made since
// the last presentation too: the picture that stays in a pause is the game's
// as it stands, the one a close then stores with.
void note(const char* text) {
    show_changes();
    std::string title = *text ? std::string("Karthmoor: ") + text : std::string("Karthmoor");
    SDL_SetWindowTitle(window, title.c_str());
    side_panel_note(text);
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s) draw_side_panel(window, s, layout, false);
}

void take_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: closed = true; break;
        case SDL_KEYDOWN: act(key_down(e.key.keysym, e.key.repeat != 0)); break;
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
            // A minimised window waits for its player.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !game_paused()) pause_game();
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
    realtime_start(wait_for_input, pump, note);
    backend = &window_backend;
    return true;
}
