// The status panel: columns 23 to 39 of rows 0 to 18.
#pragma once
#include <cstdint>

// A 16-bit value for a "%u" format: a negative one shows as its unsigned
// 16-bit pattern, as on a machine with 16-bit integers.
inline unsigned as_unsigned(int16_t v) { return static_cast<uint16_t>(v); }

void draw_status();
void draw_hp();
void draw_su();
