#include <X11/Xlib.h>

#include "console/host.h"
#include "platform/window/window.h"

namespace {

// Xlib calls this when the connection to the display server is lost, from
// whatever call of SDL's found it out, and ends the program if it returns.
// The game is at one of its waits or showing its screen then, so its
// character is kept as for a closed window before the program ends.
int on_display_lost(Display*) { devices_hangup(); }

}  // namespace

void keep_character_on_lost_display() { XSetIOErrorHandler(on_display_lost); }
