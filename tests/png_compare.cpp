// Compares two PNG pictures pixel by pixel, palette included: the bitmap
// dumps of the golden games in colour against the committed ones.
//   png_compare EXPECTED PLAYED
// Status 0 when they are the same picture, 1 (and what differs on standard
// output) when not, 2 when one cannot be read.
#include <algorithm>
#include <cstdio>

#include "png_image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_compare EXPECTED PLAYED\n");
        return 2;
    }
    const PngImage want = read_png(argv[1]), got = read_png(argv[2]);
    for (int i = 1; i <= 2; i++)
        if (!(i == 1 ? want : got).ok) {
            std::fprintf(stderr, "png_compare: cannot read %s\n", argv[i]);
            return 2;
        }
    if (got.width != want.width || got.height != want.height) {
        std::printf("%s is %ux%u, %s %ux%u\n", argv[2], got.width, got.height, argv[1], want.width, want.height);
        return 1;
    }
    bool same_palette = got.palette.size() == want.palette.size() &&
                        std::equal(got.palette.begin(), got.palette.end(), want.palette.begin(),
                                   [](const png_color& a, const png_color& b) {
                                       return a.red == b.red && a.green == b.green && a.blue == b.blue;
                                   });
    if (!same_palette || got.color_type != want.color_type) {
        std::printf("%s has other colours than %s\n", argv[2], argv[1]);
        return 1;
    }
    int differ = 0;
    uint32_t left = want.width, right = 0, top = want.height, bottom = 0;
    for (uint32_t y = 0; y < want.height; y++)
        for (uint32_t x = 0; x < want.width; x++)
            if (got.at(static_cast<int>(x), static_cast<int>(y)) != want.at(static_cast<int>(x), static_cast<int>(y))) {
                differ++;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (differ == 0) return 0;
    std::printf("%s: %d pixels differ from %s, within x %u..%u, y %u..%u\n", argv[2], differ, argv[1], left, right,
                top, bottom);
    return 1;
}
