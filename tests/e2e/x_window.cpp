// What the window tests need of an X window that xdotool cannot do:
//
//   x_window close WINDOW          asks the window to close, as its frame's
//                                  close button does (WM_DELETE_WINDOW)
//   x_window shot WINDOW FILE      writes what the window shows as an RGB PNG
//   x_window same WINDOW BITMAP    status 0 if the window shows the bitmap
//                                  (a 320 x 200 PNG) exactly: in the largest
//                                  4:3 area that fits, centred, black round
//                                  it, each bitmap pixel a block of whole
//                                  pixels; otherwise says where it differs
//                                  and gives status 1
//
// WINDOW is the window's id, in decimal or hex. The display is $DISPLAY.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

Image read_png(const char* file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file)) fail("cannot read the bitmap");
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) fail("cannot read the bitmap");
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        image.rgb.push_back(static_cast<uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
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

int same(const Image& shot, const Image& bitmap) {
    int aw = shot.width < shot.height * 4 / 3 ? shot.width : shot.height * 4 / 3;
    int ah = aw * 3 / 4;
    if (aw % bitmap.width || ah % bitmap.height) {
        std::printf("%dx%d shows the bitmap in %dx%d, not a whole multiple of it\n", shot.width, shot.height, aw, ah);
        return 1;
    }
    int ax = (shot.width - aw) / 2, ay = (shot.height - ah) / 2;
    long wrong = 0;
    for (int y = 0; y < shot.height; y++)
        for (int x = 0; x < shot.width; x++) {
            bool inside = x >= ax && x < ax + aw && y >= ay && y < ay + ah;
            uint32_t want =
                inside ? bitmap.at((x - ax) * bitmap.width / aw, (y - ay) * bitmap.height / ah) : 0;
            if (shot.at(x, y) == want) continue;
            if (wrong++ == 0)
                std::printf("first difference at (%d,%d): %06X, expected %06X\n", x, y, shot.at(x, y), want);
        }
    if (wrong) std::printf("%ld of %dx%d pixels differ\n", wrong, shot.width, shot.height);
    return wrong ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: x_window close|shot|same WINDOW [FILE]");
    display = XOpenDisplay(nullptr);
    if (!display) fail("cannot open the display");
    Window w = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    if (std::strcmp(argv[1], "close") == 0) {
        close_window(w);
        return 0;
    }
    if (argc < 4) fail("a file is needed");
    if (std::strcmp(argv[1], "shot") == 0) {
        write_png(grab(w), argv[3]);
        return 0;
    }
    if (std::strcmp(argv[1], "same") == 0) return same(grab(w), read_png(argv[3]));
    fail("no such command");
}
