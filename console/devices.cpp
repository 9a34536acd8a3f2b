#include "console/devices.h"

#include <cstdlib>

#include "console/backend.h"
#include "console/keyboard.h"
#include "console/pictures.h"
#include "console/screen.h"
#include "console/sound.h"
#include "game/random.h"
#include "game/state.h"

static void exit_process() { std::exit(0); }
void (*end_program)() = exit_process;

void devices_start() {
    rnd_set_seed(0);
    screen_init();
    pictures_init();
    timer_start(animation_step);
    sound_init();
    gs.pic_you = load_picture("you");
    if (gs.pic_you >= 0) picture_lock(gs.pic_you);
    gs.pic_blank = load_picture("blank");
    if (gs.pic_blank >= 0) picture_lock(gs.pic_blank);
}

void devices_shutdown() {
    backend->shutdown();
    timer_stop();
    end_program();
    std::exit(0);  // end_program does not come back; this keeps the promise if it did
}
