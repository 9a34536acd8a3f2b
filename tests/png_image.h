// A PNG file as the tests look at it: its header, its palette and one
// palette index (or grey value) a pixel.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PngImage {
    bool ok = false;
    uint32_t width = 0, height = 0;
    int bit_depth = 0, color_type = -1;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels;  // row by row
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline PngImage read_png(const std::string& path) {
    PngImage image;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, in);
        png_read_info(png, info);
        image.width = png_get_image_width(png, info);
        image.height = png_get_image_height(png, info);
        image.bit_depth = png_get_bit_depth(png, info);
        image.color_type = png_get_color_type(png, info);
        png_colorp colours;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count)) image.palette.assign(colours, colours + count);
        // One byte a pixel, whatever the depth; nothing else is converted.
        if (image.bit_depth < 8) png_set_packing(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) == image.width) {
            image.pixels.resize(static_cast<size_t>(image.width) * image.height);
            for (uint32_t y = 0; y < image.height; y++) png_read_row(png, &image.pixels[y * image.width], nullptr);
            png_read_end(png, nullptr);
            image.ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return image;
}
