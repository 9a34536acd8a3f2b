/*
 * Writes the colour build's bitmap to a PNG file through libpng, a row at a time straight from
 * video memory, with the mode's four colours as its palette; false when the file cannot be opened,
 * libpng fails or closing fails.
 */
#include "console/headless/bitmap_png.h"

#include <png.h>

#include <cstdio>

#include "console/colour/bitmap.h"

bool write_bitmap_png(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_color palette[4];
    for (int i = 0; i < 4; i++) palette[i] = {PALETTE_RGB[i][0], PALETTE_RGB[i][1], PALETTE_RGB[i][2]};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero: `ok`
    // turns false and the writing is skipped for the cleanup below.
    bool ok = info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, out);
        // Two bits a pixel, the leftmost in the top bits: the rows of video memory as they are.
        png_set_IHDR(png, info, BITMAP_WIDTH, BITMAP_HEIGHT, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette, 4);
        png_write_info(png, info);
        for (int y = 0; y < BITMAP_HEIGHT; y++) png_write_row(png, bitmap_row(y));
        png_write_end(png, nullptr);
    }
    // Runs whether the write succeeded or not.
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}
