// From a key press to the window showing what it changed: presses keys
// through XTEST and waits for the X server to report the window's image
// damaged. The game must wait at a prompt that echoes what is typed (the
// name prompt): the presses alternate a letter and Backspace, so that each
// one changes the image. Each press comes at a random moment, so that the
// figures cover every phase of the display's frame and of the game's tick.
//
//   window_latency WINDOW [PRESSES]
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_latency WINDOW [PRESSES]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    int damage_event, damage_error;
    if (!d || !XDamageQueryExtension(d, &damage_event, &damage_error)) {
        std::fprintf(stderr, "window_latency: no display with the DAMAGE extension\n");
        return 2;
    }
    Window w = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    int presses = argc > 2 ? std::atoi(argv[2]) : 100;
    Damage damage = XDamageCreate(d, w, XDamageReportNonEmpty);
    KeyCode keys[2] = {XKeysymToKeycode(d, XK_a), XKeysymToKeycode(d, XK_BackSpace)};
    std::mt19937 random(1);
    std::vector<double> ms;
    for (int i = 0; i < presses; i++) {
        std::this_thread::sleep_for(std::chrono::microseconds(50000 + random() % 100000));
        XSync(d, False);
        for (XEvent e; XPending(d);) XNextEvent(d, &e);
        XDamageSubtract(d, damage, None, None);
        XSync(d, False);
        KeyCode key = keys[i % 2];
        Clock::time_point pressed = Clock::now();
        XTestFakeKeyEvent(d, key, True, 0);
        XFlush(d);
        bool seen = false;
        while (!seen) {
            if (!XPending(d)) {
                pollfd fd{ConnectionNumber(d), POLLIN, 0};
                if (poll(&fd, 1, 1000) == 0) break;
            }
            XEvent e;
            XNextEvent(d, &e);
            seen = e.type == damage_event + XDamageNotify;
        }
        double took = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        XTestFakeKeyEvent(d, key, False, 0);
        XFlush(d);
        if (!seen) {
            std::fprintf(stderr, "window_latency: press %d changed nothing within a second\n", i + 1);
            return 1;
        }
        ms.push_back(took);
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double share) { return ms[static_cast<size_t>(share * static_cast<double>(ms.size() - 1))]; };
    std::printf("key to image shown, %d presses: median %.1f ms, 95%% %.1f ms, worst %.1f ms\n", presses, at(0.5),
                at(0.95), ms.back());
}
