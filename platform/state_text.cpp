/*
 * Writes the game's state record as text, one named field a line, and folds that text, the text
 * screen and, in the colour build, the bitmap into one 32-bit check. A small Text type takes the
 * place of a stream. The put_ helpers each write one whole line into it, and state_text calls them
 * in a fixed order, so equal states always give equal text. state_check chains check_of over the
 * pieces, each hash starting from the one before.
 */
#include "platform/state_text.h"

#include <cstdio>
#include <string>
#include <type_traits>

#include "console/host.h"
#include "game/state.h"
#include "platform/screen_text.h"

namespace {

// Text made as a stream makes it, without the streams, which would weigh
// on the web page: numbers in decimal, characters as they are (the state
// streams its bytes with a + before them).
struct Text {
    std::string s;
};
Text& operator<<(Text& t, const char* x) {
    t.s += x;
    return t;
}
Text& operator<<(Text& t, char c) {
    t.s += c;
    return t;
}
// A char still goes to the overload above, since a plain function wins over a template on an exact
// match; other integral types and enums come here and print as decimal numbers.
template <typename T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
Text& operator<<(Text& t, T v) {
    t.s += std::to_string(static_cast<long long>(v));
    return t;
}

}  // namespace

template <typename T>
static void put_array(Text& o, const char* name, const T* a, int n) {
    o << name;
    for (int i = 0; i < n; i++) o << ' ' << a[i];
    o << '\n';
}

static void put_double(Text& o, const char* name, double v) {
    char buf[64];
    // Seventeen significant digits are enough to read back any double exactly, so states differing
    // only in the last bit of gold or experience still give different text.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    o << name << ' ' << buf << '\n';
}

// A text of the state up to its NUL, kept on one line: new line and backspace
// as the two characters \n and \b, other codes that are not printable as \xHH.
static void put_text(Text& o, const char* name, const char* s, size_t size) {
    o << name << ' ';
    for (size_t i = 0; i < size && s[i]; i++) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (c == 10) {
            o << "\\n";
        } else if (c == 8) {
            o << "\\b";
        } else if (c < 32 || c > 126) {
            // Room for a backslash, an x, two hex digits and the NUL; byte 7 is written as \x07.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            o << hex;
        } else {
            o << static_cast<char>(c);
        }
    }
    o << '\n';
}

std::string state_text() {
    Text o;
    const CharacterRecord& c = gs.ch;
    put_text(o, "char_name", c.char_name, sizeof c.char_name);
    put_array(o, "stats", c.stats, NUM_STATS);
    put_double(o, "gold", c.gold);
    put_double(o, "safe_gold", c.safe_gold);
    put_double(o, "experience", c.experience);
    o << "char_level " << c.char_level << "\nhp " << c.hp << "\nhp_max " << c.hp_max << "\npos_x " << c.pos_x
      << "\npos_y " << c.pos_y << "\ndungeon_level " << c.dungeon_level << "\nspell_units " << c.spell_units
      << "\nspell_units_max " << c.spell_units_max << '\n';
    put_array(o, "items", c.items, NUM_ITEMS);
    put_array(o, "timers", c.timers, NUM_TIMERS);
    put_array(o, "pursuer_kind", c.pursuer_kind, PURSUIT_DEPTH);
    put_array(o, "pursuer_level", c.pursuer_level, PURSUIT_DEPTH);
    put_array(o, "pursuer_hp", c.pursuer_hp, PURSUIT_DEPTH);
    put_array(o, "box_code", c.box_code, 4);
    o << "spare ";
    for (uint8_t b : c.spare) {
        // Two digits and the NUL; the spare bytes are written as one unbroken run of hex pairs.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        o << hex;
    }
    o << '\n';
    put_text(o, "msg_buf", gs.msg_buf, sizeof gs.msg_buf);
    // The unary plus promotes these fields to int, so a byte-sized field is written as a number
    // and not as a character.
    o << "player_dead " << +gs.player_dead << "\ndemo_mode " << +gs.demo_mode << '\n';
    o << "neighbourhood";
    for (Cell cell : gs.neighbourhood) o << ' ' << +cell;
    o << '\n';
    o << "cell_below " << gs.cell_below << "\nhere_feature " << gs.here_feature << "\nbelow_feature "
      << gs.below_feature << "\ngen_multiplier " << gs.gen_multiplier << "\ngen_addend " << gs.gen_addend
      << "\ngen_offset_x " << gs.gen_offset_x << "\ngen_offset_y " << gs.gen_offset_y << "\ngen_offset_z "
      << gs.gen_offset_z << "\nredraw_map " << +gs.redraw_map << "\nturn_phase " << gs.turn_phase
      << "\nmonster_forced " << +gs.monster_forced << "\nmonster_fought " << +gs.monster_fought
      << "\ntreasure_trapped " << +gs.treasure_trapped << "\ntreasure_level " << gs.treasure_level
      << "\nmonster_level " << gs.monster_level << "\nmonster_hp " << gs.monster_hp << "\nmonster_kind "
      << gs.monster_kind << "\nmelee_over " << +gs.melee_over << "\nin_melee " << +gs.in_melee << "\nrnd_seed "
      << gs.rnd_seed << "\npic_you " << gs.pic_you << "\npic_blank " << gs.pic_blank << "\npic_monster "
      << gs.pic_monster << "\npic_feature " << gs.pic_feature << "\npic_object " << gs.pic_object
      << "\npic_effect " << gs.pic_effect << "\npic_inn " << gs.pic_inn << "\ntick_count " << ticks_counted() << '\n';
    return o.s;
}

uint32_t check_of(uint32_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Each byte is XORed in before the multiply, and the product wraps modulo 2^32. With n of
    // zero, h comes back unchanged.
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 16777619u;
    return h;
}

uint32_t state_check() {
    std::string state = state_text(), screen = screen_text();
    // The screen's hash continues from the state's, so the same pieces in a different order give a
    // different check.
    uint32_t h = check_of(CHECK_START, state.data(), state.size());
    h = check_of(h, screen.data(), screen.size());
    return colour_build_selected() ? check_of(h, bitmap_image(), VIDEO_BYTES) : h;
}
