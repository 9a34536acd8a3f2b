// The game's state as text, and a short check of it and the screen: what the
// scripted driver prints, and what a recording keeps to tell where a replay
// stops agreeing with the game it was made of.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The state record's fields and the console's tick count, one a line.
std::string state_text();
// The state, the text screen and, in the colour build, the bitmap, in 32 bits.
uint32_t state_check();
// FNV-1a, 32 bits, from CHECK_START: enough to tell two games apart, not
// to keep a secret.
constexpr uint32_t CHECK_START = 2166136261u;
uint32_t check_of(uint32_t h, const void* data, size_t n);
