// What the window tests need of an X window that xdotool cannot do:
//
//   x_window close WINDOW        asks the window to close, as the close button
//                                of its frame does (WM_DELETE_WINDOW)
//   x_window shot WINDOW FILE    writes what the window shows as an RGB PNG
//   x_window text WINDOW [left]  prints the 25 rows of 40 characters the
//                                window shows, read back through the colour
//                                build's glyphs (highlighted ones too), as
//                                the driver's `screen` prints them; a cell
//                                that shows no glyph (a picture) is "?";
//                                with `left`, the picture is read where it
//                                lies beside the side panel
//   x_window panel WINDOW        prints the lines of the side panel, read
//                                back the same way, blanks at their ends cut
//   x_window layout WIDTH HEIGHT prints where a window of that size shows the
//                                picture, as shell assignments: area_x,
//                                area_y, area_w, area_h, and panel (1 when
//                                the side panel takes the room beside it)
//   x_window opens WIDTH HEIGHT  prints the size, WIDTHxHEIGHT, the window
//                                opens at in that much of a desktop
//
// WINDOW is the window's id, in decimal or hex. The display is $DISPLAY.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/layout.h"
#include "tests/e2e/window_text.h"

namespace {

Display* display;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "x_window: %s\n", what);
    std::exit(2);
}


// The value of one colour channel of an X pixel, scaled to 8 bits.
uint32_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    unsigned long max = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

Image grab(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) fail("no such window");
    XImage* x = XGetImage(display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                          ZPixmap);
    if (!x) fail("cannot read the window's image");
    Image image;
    image.width = a.width;
    image.height = a.height;
    image.rgb.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (int y = 0; y < a.height; y++)
        for (int xx = 0; xx < a.width; xx++) {
            unsigned long p = XGetPixel(x, xx, y);
            image.rgb[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(xx)] =
                channel(p, x->red_mask) << 16 | channel(p, x->green_mask) << 8 | channel(p, x->blue_mask);
        }
    XDestroyImage(x);
    return image;
}

void write_png(const Image& image, const char* file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes;
    for (uint32_t p : image.rgb)
        for (int shift : {16, 8, 0}) bytes.push_back(static_cast<uint8_t>(p >> shift));
    if (!png_image_write_to_file(&png, file, 0, bytes.data(), 0, nullptr)) fail("cannot write the shot");
}

void close_window(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: x_window close|shot|text|panel WINDOW [FILE|left], x_window layout|opens WIDTH HEIGHT");
    if (argc > 3 && std::strcmp(argv[1], "layout") == 0) {
        WindowLayout l = window_layout(std::atoi(argv[2]), std::atoi(argv[3]), true);
        std::printf("area_x=%d area_y=%d area_w=%d area_h=%d panel=%d panel_scale=%d\n", l.x, l.y, l.w, l.h,
                    l.panel ? 1 : 0, l.panel_scale);
        return 0;
    }
    if (argc > 3 && std::strcmp(argv[1], "opens") == 0) {
        Size s = window_opening(std::atoi(argv[2]), std::atoi(argv[3]));
        std::printf("%dx%d\n", s.w, s.h);
        return 0;
    }
    display = XOpenDisplay(nullptr);
    if (!display) fail("cannot open the display");
    Window w = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    if (std::strcmp(argv[1], "close") == 0) {
        close_window(w);
        return 0;
    }
    if (std::strcmp(argv[1], "text") == 0) {
        std::fputs(window_text(grab(w), argc > 3 && std::strcmp(argv[3], "left") == 0).c_str(), stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "panel") == 0) {
        std::fputs(panel_text(grab(w)).c_str(), stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "shot") == 0 && argc > 3) {
        write_png(grab(w), argv[3]);
        return 0;
    }
    fail("no such command");
}
