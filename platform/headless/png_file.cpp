/*
 * Writes PNG files through libpng: write_png_file streams rows from a callback into a file
 * described by a PngLayout, and write_bitmap_png gives it the colour bitmap's layout and rows.
 */
#include "platform/headless/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "console/host.h"

bool write_png_file(const std::string& path, const PngLayout& layout, const std::function<const uint8_t*(int y)>& row) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::vector<png_color> palette;
    for (int i = 0; i < layout.palette_size; i++)
        palette.push_back({layout.palette[i][0], layout.palette[i][1], layout.palette[i][2]});
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by a longjmp back to here, so setjmp returns nonzero, ok turns
    // false, and the writing is skipped, but the cleanup below still runs.
    bool ok = info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, out);
        png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth,
                     layout.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (layout.palette) png_set_PLTE(png, info, palette.data(), layout.palette_size);
        png_write_info(png, info);
        for (int y = 0; y < layout.height; y++) png_write_row(png, row(y));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // The file is closed even after a failure; success needs both a clean close and no libpng
    // error.
    return std::fclose(out) == 0 && ok;
}

bool write_bitmap_png(const std::string& path) {
    // Two bits a pixel, the leftmost in the top bits: the rows of video memory as they are.
    return write_png_file(path, {BITMAP_WIDTH, BITMAP_HEIGHT, 2, PALETTE_RGB, 4}, bitmap_row);
}
