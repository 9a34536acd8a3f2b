// The colour build's four colours as the window makes its rows of pixels,
// which SDL converts to the surface's own format.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "console/host.h"

constexpr uint32_t ROW_FORMAT = SDL_PIXELFORMAT_ARGB8888;
constexpr uint32_t argb(const uint8_t rgb[3]) {
    return 0xFF000000u | static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
}
constexpr uint32_t PALETTE[4] = {argb(PALETTE_RGB[0]), argb(PALETTE_RGB[1]), argb(PALETTE_RGB[2]),
                                 argb(PALETTE_RGB[3])};
