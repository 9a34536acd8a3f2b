/*
 * Starts and ends the console's devices and holds the hooks the game replaces. devices_start
 * resets the panel, screen, colour bitmap and glyphs, pictures, timer and sound in that order,
 * stopping any running timer first and locking the two standing pictures last. devices_hangup lets
 * the game store its state while a silent back end answers every device call, then shuts down as
 * usual; shutdown restores the glyphs, stops the timer and ends the process.
 */
#include "console/devices.h"

#include <cstdlib>

#include "console/backend.h"
#include "console/colour/bitmap.h"
#include "console/colour/glyphs.h"
#include "console/game_hooks.h"
#include "console/keyboard.h"
#include "console/panel/panel.h"
#include "console/pictures/pictures.h"
#include "console/screen.h"
#include "console/sound/sound.h"
#include "game/state.h"

static void exit_process() { std::exit(0); }
// devices_shutdown calls it last and still exits should it return.
void (*end_program)() = exit_process;

namespace {
void no_seed(int32_t) {}
double no_fraction() { return 0.0; }
int16_t no_draw(int16_t) { return 1; }
void no_player() {}
void no_notes(std::vector<std::string>&) {}
}  // namespace

// Used until the game installs its own: seeding does nothing, the fraction is always 0 and every
// draw gives 1.
GameHooks game_hooks = {no_seed, no_fraction, no_draw, no_player, no_notes};

void devices_start() {
    // A game before this one in the same process (a test's) may have been
    // left off in the middle, its timer still running.
    timer_stop();
    game_hooks.seed_random(0);
    panel_reset();
    screen_init();
    // Only the colour build has the bitmap and the glyphs from 128 up.
    if (colour_build) {
        video_init();
        glyph_table_install();
        highlight_glyph = GLYPH_BLOCK;
    }
    pictures_init();
    // The timer starts only once the pictures it animates are set up.
    timer_start(animation_step, animation_quiet_ticks);
    sound_init();
    gs.pic_you = load_picture("you");
    // A failed load gives a negative number, which is neither locked nor used.
    if (gs.pic_you >= 0) picture_lock(gs.pic_you);
    gs.pic_blank = load_picture("blank");
    if (gs.pic_blank >= 0) picture_lock(gs.pic_blank);
}

void (*hangup_store)();

namespace {
int64_t silent_now;
void silent_present() {}
bool silent_key_waiting() { return false; }
bool silent_take_key(RawKey*) { return false; }
int64_t silent_ticks() { return silent_now; }
// No time is waited: the clock jumps straight to the awaited tick and no polls are reported.
int64_t silent_idle(int64_t until_tick) {
    if (until_tick > silent_now) silent_now = until_tick;
    return 0;
}
void silent_sleep_until(int64_t tick) { silent_idle(tick); }
void silent_speaker(uint32_t, bool) {}
void silent_pass_cycles(int64_t) {}
void silent_shutdown() {}
// wrote is left null in this back end.
const Backend silent_backend = {silent_present, silent_key_waiting, silent_take_key, silent_ticks,
                                silent_idle,    silent_sleep_until, silent_speaker,  silent_pass_cycles,
                                nullptr,        silent_shutdown};
}  // namespace

void devices_hangup() {
    const Backend* real = backend;
    // The silent clock starts at the real one's tick, and the real back end is put back before
    // shutdown runs.
    silent_now = real->ticks();
    backend = &silent_backend;
    if (hangup_store) hangup_store();
    backend = real;
    devices_shutdown();
}

void devices_shutdown() {
    backend->shutdown();
    if (colour_build) glyph_table_restore();
    timer_stop();
    end_program();
    std::exit(0);  // end_program does not come back; this keeps the promise if it did
}
