#include "platform/window/scaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/host.h"
#include "platform/layout.h"
#include "platform/window/colours.h"

namespace {

// One pixel of the window on one axis: it mixes the bitmap pixels `from`
// and `to`, the second weighing `weight` 256ths.
struct Tap {
    int16_t from, to;
    uint16_t weight;
};
SDL_Rect area;  // where the picture lies in the window; black round it
std::vector<Tap> columns, rows;
std::vector<uint32_t> line;  // one row of the window being made

// The bitmap's `in` pixels shown on `out`.
std::vector<Tap> taps(int out, int in) {
    int factor = whole_factor(out, in);
    int64_t big = static_cast<int64_t>(in) * factor;
    std::vector<Tap> t(static_cast<size_t>(out));
    for (int i = 0; i < out; i++) {
        // The centre of window pixel i, on the enlarged image, in 2*out-ths of its pixels.
        int64_t u = (2 * i + 1) * big - out;
        int64_t j = u / (2 * out), rest = u % (2 * out);
        int64_t k = std::min(j + 1, big - 1);
        Tap& tap = t[static_cast<size_t>(i)];
        tap = {static_cast<int16_t>(j / factor), static_cast<int16_t>(k / factor),
               static_cast<uint16_t>((rest * 256 + out) / (2 * out))};
        if (tap.from == tap.to) tap.weight = 0;
    }
    return t;
}

// a and b mixed, b weighing w 256ths, a byte of each at a time.
uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0) return a;
    uint32_t odd = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8 & 0xFF00FF;
    uint32_t even = (((a >> 8) & 0xFF00FF) * (256 - w) + ((b >> 8) & 0xFF00FF) * w) & 0xFF00FF00;
    return odd | even;
}

uint32_t colour_at(const Tap& col, int y) {
    return mix(PALETTE[bitmap_pixel(col.from, y)], PALETTE[bitmap_pixel(col.to, y)], col.weight);
}

// The window pixels (first..last) that take from the bitmap pixels lo..hi.
void span(const std::vector<Tap>& t, int lo, int hi, int* first, int* last) {
    *first = static_cast<int>(std::partition_point(t.begin(), t.end(), [&](const Tap& a) { return a.to < lo; }) -
                              t.begin());
    *last = static_cast<int>(std::partition_point(t.begin(), t.end(), [&](const Tap& a) { return a.from <= hi; }) -
                             t.begin()) - 1;
}

}  // namespace

void scaler_fit(const SDL_Rect& to) {
    area = to;
    columns = taps(area.w, BITMAP_WIDTH);
    rows = taps(area.h, BITMAP_HEIGHT);
    line.resize(static_cast<size_t>(area.w));
}

SDL_Rect scaler_draw(SDL_Surface* s, int x0, int x1, int y0, int y1) {
    int c0, c1, r0, r1;
    span(columns, x0, x1, &c0, &c1);
    span(rows, y0, y1, &r0, &r1);
    int width = c1 - c0 + 1;
    auto row_pixels = [&](int r) {
        return static_cast<uint8_t*>(s->pixels) + (area.y + r) * s->pitch + (area.x + c0) * s->format->BytesPerPixel;
    };
    for (int r = r0; r <= r1; r++) {
        const Tap& row = rows[static_cast<size_t>(r)];
        const Tap* above = r > r0 ? &rows[static_cast<size_t>(r - 1)] : nullptr;
        if (above && above->from == row.from && above->to == row.to && above->weight == row.weight) {
            std::memcpy(row_pixels(r), row_pixels(r - 1), static_cast<size_t>(width * s->format->BytesPerPixel));
            continue;
        }
        for (int c = c0; c <= c1; c++) {
            const Tap& col = columns[static_cast<size_t>(c)];
            uint32_t top = colour_at(col, row.from);
            line[static_cast<size_t>(c - c0)] = row.weight ? mix(top, colour_at(col, row.to), row.weight) : top;
        }
        SDL_ConvertPixels(width, 1, ROW_FORMAT, line.data(), width * 4, s->format->format, row_pixels(r), s->pitch);
    }
    return {area.x + c0, area.y + r0, width, r1 - r0 + 1};
}
