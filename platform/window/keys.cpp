#include "platform/window/keys.h"

#include "console/backend.h"
#include "platform/pc_keys.h"
#include "platform/realtime/realtime.h"

namespace {

bool text_taken;  // the key pressed last is queued already: the text SDL sends for it is dropped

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

}  // namespace

// Characters come from the text SDL makes of the keys (so that Shift and the
// keyboard's layout are right); here the keys that give none.
// The window's own switches act once a press: a key held, or a release the
// display delivers late, repeats the press, which would switch them back.
WindowSwitch key_down(const SDL_Keysym& k, bool repeat) {
    text_taken = false;
    bool shift = k.mod & KMOD_SHIFT, ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_ALT;
    if ((k.scancode == SDL_SCANCODE_RETURN && alt) || (k.scancode == SDL_SCANCODE_F11 && !(shift || ctrl || alt)))
        return repeat ? WindowSwitch::NONE : WindowSwitch::FULL_SCREEN;
    // F12 is no key of the game's: it turns the sound off and on.
    if (k.scancode == SDL_SCANCODE_F12 && !(shift || ctrl || alt))
        return repeat ? WindowSwitch::NONE : WindowSwitch::SOUND;
    // Pause stops the game until the next key.
    if (k.scancode == SDL_SCANCODE_PAUSE) return repeat ? WindowSwitch::NONE : WindowSwitch::PAUSE;
    // Ctrl+Tab shows and hides the side panel: the game never sees it, as
    // Ctrl gives it only with letters.
    if (k.scancode == SDL_SCANCODE_TAB && ctrl && !alt) return repeat ? WindowSwitch::NONE : WindowSwitch::PANEL;
    if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F12) {
        int group = function_key_group(shift, ctrl, alt);
        if (int scan = function_key_scan(k.scancode - SDL_SCANCODE_F1 + 1 + 12 * group))
            queue_key({0, static_cast<uint8_t>(scan)});
        return WindowSwitch::NONE;
    }
    if (ctrl && !alt) {
        // Ctrl-C acts at once, as SIGINT does, not behind the keys typed before it.
        if (k.sym == 'c') ctrl_c_typed();
        else if (k.sym >= 'a' && k.sym <= 'z') queue_key({static_cast<uint8_t>(k.sym - 'a' + 1), 0});
        return WindowSwitch::NONE;
    }
    // The left Alt only: on many keyboards the right one is AltGr, which makes characters.
    if ((k.mod & KMOD_LALT) && k.sym > 0 && k.sym < 128) {
        if (int scan = alt_scan(k.sym)) {
            queue_key({0, static_cast<uint8_t>(scan)});
            text_taken = true;
        }
        return WindowSwitch::NONE;
    }
    if (alt) return WindowSwitch::NONE;
    if (k.scancode == SDL_SCANCODE_TAB && shift) {
        queue_key(pc_scan(SCAN_TAB));
        return WindowSwitch::NONE;
    }
    for (const PlainKey& p : PLAIN_KEYS)
        if (p.key == k.scancode && !(p.keypad && (k.mod & KMOD_NUM))) queue_key(p.pc);
    return WindowSwitch::NONE;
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
