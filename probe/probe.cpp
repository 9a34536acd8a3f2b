/*
 * Works out which kind of display the machine offers, as the status that probe.h describes.
 * probe_display first tries to open an X display, then to connect to the Wayland socket, all under
 * a three-second alarm. When neither works it asks whether a controlling terminal can be opened.
 * The alarm's handler ends the process with that same terminal-or-nothing status, so a display
 * that never answers still gives a result.
 */
#include "probe/probe.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

static bool x_display_opens() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

static bool wayland_display_opens() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!name || !*name) return false;
    // An absolute WAYLAND_DISPLAY is used as it is; otherwise it lies in XDG_RUNTIME_DIR, so
    // "wayland-0" becomes that folder plus "/wayland-0".
    std::string path = name[0] == '/' ? name : std::string(dir ? dir : "") + "/" + name;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path and its NUL must fit in sun_path; a longer path counts as no display rather than
    // being cut short.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

static bool text_terminal() {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

static int without_graphics() { return text_terminal() ? 3 : 0; }

// A display server that accepts the connection but never answers would hold
// the start-up script for good: after a few seconds it counts as no display.
static void on_no_answer(int) { _exit(without_graphics()); }

int probe_display() {
    signal(SIGALRM, on_no_answer);
    alarm(3);
    bool graphical = x_display_opens() || wayland_display_opens();
    alarm(0);
    return graphical ? 2 : without_graphics();
}
