#include "platform/web/page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/host.h"
#include "platform/frame_tracker.h"
#include "platform/layout.h"
#include "platform/pc_keys.h"
#include "platform/recording.h"
#include "platform/screen_text.h"
#include "platform/state_text.h"
#include "platform/realtime/realtime.h"

namespace {

// The page sleeps the game with Asyncify: the game's waits unwind to the
// browser and come back when a key comes or the time is up.
EM_JS(void, page_sleep, (double ms), {
    Asyncify.handleSleep(function(wake_up) { Module.karth.sleep(ms, wake_up); });
});
EM_JS(void, page_show, (const uint32_t* pixels), { Module.karth.show(pixels); });
EM_JS(bool, page_keep_file, (const char* file), { return Module.karth.keep_file(UTF8ToString(file)); });
// The page asks the browser for the lock of a file before the game reads it,
// which takes a turn of the browser: the game waits for it as it sleeps.
EM_JS(void, page_fetch_file, (const char* file), {
    Asyncify.handleSleep(function(wake_up) { Module.karth.fetch_file(UTF8ToString(file), wake_up); });
});
EM_JS(void, page_line_added, (const char* file, const char* text), {
    Module.karth.line_added(UTF8ToString(file), UTF8ToString(text));
});
EM_JS(void, page_full_screen, (), { Module.karth.full_screen(); });
// The game has ended; `recording` is the file it was recorded in, if any.
EM_JS(void, page_ended, (const char* recording), { Module.karth.ended(UTF8ToString(recording)); });
EM_JS(void, page_woken, (), { Module.karth.woken(); });
EM_JS(void, page_note, (const char* text), { Module.karth.note(UTF8ToString(text)); });
EM_JS(bool, page_gone, (), { return Module.karth.gone; });
EM_JS(int, page_map_rows, (), { return Module.karth.map_rows(); });
EM_JS(void, page_panel, (const char* keys, const char* told, const char* added, const char* map), {
    Module.karth.panel(UTF8ToString(keys), UTF8ToString(told), UTF8ToString(added), UTF8ToString(map));
});

constexpr uint32_t rgba(const uint8_t rgb[3]) {
    return 0xFF000000u | static_cast<uint32_t>(rgb[2]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[0];
}
constexpr uint32_t PALETTE[4] = {rgba(PALETTE_RGB[0]), rgba(PALETTE_RGB[1]), rgba(PALETTE_RGB[2]),
                                 rgba(PALETTE_RGB[3])};

uint32_t pixels[BITMAP_WIDTH * BITMAP_HEIGHT];

// The page draws only when the game gives it its turn, so the image is
// shown once, at the wait that follows its changes.
void show_changes() {
    frame_due = false;
    if (frame_changes().none()) return;
    for (int y = 0; y < BITMAP_HEIGHT; y++)
        for (int x = 0; x < BITMAP_WIDTH; x++) pixels[y * BITMAP_WIDTH + x] = PALETTE[bitmap_pixel(x, y)];
    page_show(pixels);
}

// The side panel's keys and map as text, and the messages kept since it
// was last shown, one a line; given to the page when any of them changed.
constexpr int PANEL_MAP_COLS = 44;
std::string panel_keys_shown, panel_told_shown, panel_map_shown;
uint64_t panel_messages_shown;
int panel_map_rows_shown;

void show_panel() {
    int map_rows = page_map_rows();
    if (!frame_panel_changed() && map_rows == panel_map_rows_shown) return;
    panel_map_rows_shown = map_rows;
    std::string keys, told, added, map;
    for (const std::string& key : panel_keys()) keys += (keys.empty() ? "" : "  ") + key;
    for (const std::string& line : panel_game_lines()) told += codes_text(line) + "\n";
    for (const std::string& line : panel_messages_since(panel_messages_shown)) added += codes_text(line) + "\n";
    for (const std::string& line : panel_map_lines(PANEL_MAP_COLS, map_rows)) map += codes_text(line) + "\n";
    if (keys == panel_keys_shown && told == panel_told_shown && added.empty() && map == panel_map_shown) return;
    panel_keys_shown = keys;
    panel_told_shown = told;
    panel_map_shown = map;
    panel_messages_shown = panel_messages_kept();
    page_panel(keys.c_str(), told.c_str(), added.c_str(), map.c_str());
}

void present() { frame_due = true; }

// The keys the browser reported go to the game as it wakes, not from inside
// the browser's event: a key of a replay may end the game, which it must do
// from the game's own wait.
std::vector<RawKey> keys_come;

void key_came(RawKey key) { keys_come.push_back(key); }

// A hidden or closed page, like a closed window, lets the game keep its
// character at once.
void pump() {
    std::vector<RawKey> come;
    come.swap(keys_come);
    for (RawKey key : come) queue_key(key);
    check_quit(page_gone());
}

void wait_for_input(int64_t ns) {
    // A page that was left has no time to wait: the game's clock runs on,
    // and the character is kept before the browser takes the page away.
    if (page_gone()) {
        clock_skip(ns);
        pump();
        return;
    }
    if (frame_due) {
        show_changes();
        show_panel();
    }
    page_sleep(static_cast<double>(ns) / 1e6);
    pump();
}

void shutdown() {
    realtime_stop();
    page_ended(recording_path().c_str());
}

const Backend page_backend = realtime_backend(present, shutdown);

// Keys that give no character, by the name the browser gives them: the
// navigation keys of the numeric keypad without Num Lock are named alike.
struct NamedKey {
    const char* name;
    RawKey key;
};
constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", PC_ENTER},
    {"Escape", PC_ESCAPE},
    {"Backspace", PC_BACKSPACE},
    {"Tab", PC_TAB},
    {"ArrowUp", pc_scan(SCAN_UP)},
    {"ArrowDown", pc_scan(SCAN_DOWN)},
    {"ArrowLeft", pc_scan(SCAN_LEFT)},
    {"ArrowRight", pc_scan(SCAN_RIGHT)},
    {"Home", pc_scan(SCAN_HOME)},
    {"End", pc_scan(SCAN_END)},
    {"PageUp", pc_scan(SCAN_PAGE_UP)},
    {"PageDown", pc_scan(SCAN_PAGE_DOWN)},
    {"Insert", pc_scan(SCAN_INSERT)},
    {"Delete", pc_scan(SCAN_DELETE)},
    {"Clear", pc_scan(SCAN_CENTRE)},
};

// The key the game gets for a key the browser reports, as the window gives
// it; true when the browser's own meaning of the key is to be suppressed:
// the keys the game reads. Ctrl and Alt with other keys keep the browser's,
// and Ctrl-C is the browser's alone: it copies, and the game goes on.
bool key_down(const EmscriptenKeyboardEvent& k) {
    bool shift = k.shiftKey, ctrl = k.ctrlKey, alt = k.altKey;
    bool one_character = k.key[0] != '\0' && k.key[1] == '\0';
    if (std::strcmp(k.key, "Pause") == 0) {
        pause_game();
        return true;
    }
    if ((std::strcmp(k.key, "Enter") == 0 && alt) || (std::strcmp(k.code, "F11") == 0 && !(shift || ctrl || alt))) {
        page_full_screen();
        return true;
    }
    if (k.code[0] == 'F' && k.code[1] >= '1' && k.code[1] <= '9') {
        int n = std::atoi(k.code + 1);
        if (n < 1 || n > 12) return false;
        int scan = function_key_scan(n + 12 * function_key_group(shift, ctrl, alt));
        if (scan) key_came({0, static_cast<uint8_t>(scan)});
        return scan != 0 && n <= 10;
    }
    if (ctrl && !alt) {
        char c = one_character ? static_cast<char>(k.key[0] | 0x20) : 0;
        if (c >= 'a' && c <= 'z' && c != 'c') key_came({static_cast<uint8_t>(c - 'a' + 1), 0});
        return false;
    }
    if (alt) {
        if (int scan = one_character ? alt_scan(k.key[0]) : 0) key_came({0, static_cast<uint8_t>(scan)});
        return false;
    }
    if (std::strcmp(k.key, "Tab") == 0 && shift) {
        key_came(pc_scan(SCAN_TAB));
        return true;
    }
    for (const NamedKey& named : NAMED_KEYS)
        if (std::strcmp(k.key, named.name) == 0) {
            key_came(named.key);
            return true;
        }
    // Characters of other alphabets give no key.
    if (one_character && k.key[0] >= 32 && k.key[0] < 127) {
        key_came({static_cast<uint8_t>(k.key[0]), 0});
        return true;
    }
    return false;
}

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* event, void*) {
    bool taken = key_down(*event);
    page_woken();
    return taken;
}

std::string given_text;
int fit[4];

}  // namespace

// The picture in a place of the page of `width` x `height` device pixels:
// the largest 4:3 size within it, and the canvas it is drawn on, the bitmap
// enlarged by whole numbers to that size or more (the browser smooths it
// down): four numbers.
extern "C" EMSCRIPTEN_KEEPALIVE const int* web_fit(int width, int height) {
    Size shown = fit_4_3(width, height, 4);
    fit[0] = shown.w;
    fit[1] = shown.h;
    fit[2] = BITMAP_WIDTH * whole_factor(shown.w, BITMAP_WIDTH);
    fit[3] = BITMAP_HEIGHT * whole_factor(shown.h, BITMAP_HEIGHT);
    return fit;
}

// The 25 rows of the console as lines of text in UTF-8, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_screen_text() {
    given_text = screen_text();
    return given_text.c_str();
}

// The game's state as the scripted driver prints it, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_state_text() {
    given_text = state_text();
    return given_text.c_str();
}

// A key of the page's own, on a touch screen: a character or a scan code.
extern "C" EMSCRIPTEN_KEEPALIVE void web_key(int ch, int scan) {
    key_came({static_cast<uint8_t>(ch), static_cast<uint8_t>(scan)});
    page_woken();
}

// The page's Pause button: the game waits until the next key or tap.
extern "C" EMSCRIPTEN_KEEPALIVE void web_pause() {
    pause_game();
    page_woken();
}

void web_start() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, on_key_down);
    save_files = page_keep_file;
    load_files = page_fetch_file;
    line_added = page_line_added;
    realtime_start(wait_for_input, pump, page_note);
    backend = &page_backend;
}
