// What the window tests need of an X window that xdotool cannot do:
//
//   x_window close WINDOW        asks the window to close, as the close button
//                                of its frame does (WM_DELETE_WINDOW)
//   x_window shot WINDOW FILE    writes what the window shows as an RGB PNG
//   x_window text WINDOW         prints the 25 rows of 40 characters the
//                                window shows, read back through the colour
//                                build's glyphs (highlighted ones too), as
//                                the driver's `screen` prints them; a cell
//                                that shows no glyph (a picture) is "?"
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

#include "console/colour/bitmap.h"
#include "console/colour/glyphs.h"
#include "console/headless/headless.h"
#include "console/screen.h"

namespace {

Display* display;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "x_window: %s\n", what);
    std::exit(2);
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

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

// The palette index of a window pixel, -1 for a colour of none.
int palette_index(uint32_t rgb) {
    for (int i = 0; i < 4; i++)
        if (rgb == (static_cast<uint32_t>(PALETTE_RGB[i][0]) << 16 | PALETTE_RGB[i][1] << 8 | PALETTE_RGB[i][2]))
            return i;
    return -1;
}

// The code whose glyph, drawn or cut out of a block, is `ink`; -1 if none.
// The printable codes come first, so that a blank is a blank.
int code_of(const uint8_t ink[8]) {
    for (int n = 0; n < 256; n++) {
        int code = (n + 32) % 256;
        const uint8_t* rows = glyph_rows(code);
        bool drawn = true, cut_out = true;
        for (int i = 0; i < 8; i++) {
            drawn = drawn && rows[i] == ink[i];
            cut_out = cut_out && rows[i] == static_cast<uint8_t>(~ink[i]);
        }
        if (drawn || cut_out) return code;
    }
    return -1;
}

// Reads each bitmap pixel at the centre of its block in the 4:3 area.
void print_text(const Image& shot) {
    select_build(true);
    glyph_table_install();
    int aw = shot.width < shot.height * 4 / 3 ? shot.width : shot.height * 4 / 3, ah = aw * 3 / 4;
    int ax = (shot.width - aw) / 2, ay = (shot.height - ah) / 2;
    for (int r = 0; r < SCREEN_ROWS; r++) {
        std::string row;
        for (int c = 0; c < SCREEN_COLS; c++) {
            uint8_t ink[8] = {};
            bool glyph = true;
            for (int py = 0; py < 8; py++)
                for (int px = 0; px < 8; px++) {
                    int x = ax + ((c * 8 + px) * 2 + 1) * aw / (2 * BITMAP_WIDTH);
                    int y = ay + ((r * 8 + py) * 2 + 1) * ah / (2 * BITMAP_HEIGHT);
                    int colour = palette_index(shot.at(x, y));
                    glyph = glyph && colour >= 0;
                    if (colour > 0) ink[py] = static_cast<uint8_t>(ink[py] | 0x80 >> px);
                }
            int code = glyph ? code_of(ink) : -1;
            row += code >= 0 ? glyph_utf8(code) : "?";
        }
        std::puts(row.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: x_window close|shot|text WINDOW [FILE]");
    display = XOpenDisplay(nullptr);
    if (!display) fail("cannot open the display");
    Window w = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    if (std::strcmp(argv[1], "close") == 0) {
        close_window(w);
        return 0;
    }
    if (std::strcmp(argv[1], "text") == 0) {
        print_text(grab(w));
        return 0;
    }
    if (std::strcmp(argv[1], "shot") == 0 && argc > 3) {
        write_png(grab(w), argv[3]);
        return 0;
    }
    fail("no such command");
}
