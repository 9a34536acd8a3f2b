/*
 * Checks the packed character record byte for byte against the offsets and widths of the file
 * format, then checks what add_timer does to one timer and to the message area. The record tests
 * copy raw bytes in and out of gs.ch with memcpy, so they rely on the record being exactly
 * CHARACTER_RECORD_SIZE bytes. The helper little_endian turns the bytes at an offset back into a
 * number for comparison.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>

#include "console/screen.h"
#include "game/state.h"
#include "platform/headless/driver.h"

using Bytes = std::array<uint8_t, CHARACTER_RECORD_SIZE>;

// Reads width bytes from offset as an unsigned little-endian number, walking from the last byte
// down so the first byte ends lowest: the bytes 34 12 give 0x1234.
static uint64_t little_endian(const Bytes& b, size_t offset, int width) {
    uint64_t v = 0;
    for (int i = width - 1; i >= 0; i--) v = v << 8 | b[offset + i];
    return v;
}

// Every byte of the record filled with a pattern that differs from byte to
// byte, then read back through the fields at the offsets of the file format.
TEST(Record, EveryFieldReadsItsOwnBytesLittleEndian) {
    Bytes b;
    // The i / 256 term keeps byte i apart from byte i + 256, which i * 7 alone would repeat, so a
    // field read at the wrong offset shows a wrong value.
    for (size_t i = 0; i < b.size(); i++) b[i] = static_cast<uint8_t>(i * 7 + 3 + i / 256);
    CharacterRecord& c = gs.ch;
    std::memcpy(&c, b.data(), b.size());

    struct Int16Field {
        const char* name;
        size_t offset;
        const int16_t* first;
        int count;
    };
    const Int16Field int16_fields[] = {
        {"stats", 42, c.stats, 6},
        {"char_level", 78, &c.char_level, 1},
        {"hp", 80, &c.hp, 1},
        {"hp_max", 82, &c.hp_max, 1},
        {"pos_x", 84, &c.pos_x, 1},
        {"pos_y", 86, &c.pos_y, 1},
        {"dungeon_level", 88, &c.dungeon_level, 1},
        {"spell_units", 90, &c.spell_units, 1},
        {"spell_units_max", 92, &c.spell_units_max, 1},
        {"items", 94, c.items, 10},
        {"timers", 114, c.timers, 11},
        {"pursuer_kind", 136, c.pursuer_kind, 20},
        {"pursuer_level", 176, c.pursuer_level, 20},
        {"pursuer_hp", 216, c.pursuer_hp, 20},
        {"box_code", 256, c.box_code, 4},
    };
    std::array<int, CHARACTER_RECORD_SIZE> seen{};
    for (const Int16Field& f : int16_fields) {
        for (int i = 0; i < f.count; i++) {
            size_t at = f.offset + 2 * i;
            // The cast to uint16_t lets a negative field compare equal to its two raw bytes; the
            // name and index in the message locate a mismatch.
            EXPECT_EQ(static_cast<uint16_t>(f.first[i]), little_endian(b, at, 2)) << f.name << " " << i;
            seen[at]++;
            seen[at + 1]++;
        }
    }
    // Copied out: the doubles of the packed record are not aligned.
    const struct {
        size_t offset;
        double value;
    } doubles[] = {{54, c.gold}, {62, c.safe_gold}, {70, c.experience}};
    for (auto [offset, value] : doubles) {
        // Comparing bit patterns instead of doubles keeps the check exact even when the pattern
        // bytes form a NaN, which never equals itself.
        EXPECT_EQ(std::bit_cast<uint64_t>(value), little_endian(b, offset, 8)) << "offset " << offset;
        for (int i = 0; i < 8; i++) seen[offset + i]++;
    }
    for (size_t i = 0; i < sizeof c.char_name; i++) {
        EXPECT_EQ(static_cast<uint8_t>(c.char_name[i]), b[i]) << "char_name " << i;
        seen[i]++;
    }
    for (size_t i = 0; i < sizeof c.spare; i++) {
        EXPECT_EQ(c.spare[i], b[264 + i]) << "spare " << i;
        seen[264 + i]++;
    }
    // The fields above cover the record exactly once.
    for (size_t i = 0; i < seen.size(); i++) EXPECT_EQ(seen[i], 1) << "byte " << i;
}

TEST(Record, FieldsWriteTheirBytesLittleEndian) {
    // Zeroing the record first leaves every byte not set below at 0, which the check of b[263]
    // relies on.
    gs.ch = CharacterRecord{};
    gs.ch.stats[CON] = 0x1234;
    gs.ch.gold = 1.5;
    gs.ch.experience = -2000.25;
    gs.ch.timers[DRNK] = -1;
    gs.ch.box_code[3] = 3;
    gs.ch.spare[201] = 0xab;
    Bytes b;
    std::memcpy(b.data(), &gs.ch, b.size());
    // stats starts at 42, so CON, index 3, lands at 42 + 2 × 3 = 48 with its low byte first; DRNK
    // at 134 and box_code[3] at 262 follow from offsets 114 and 256 the same way.
    EXPECT_EQ(b[48], 0x34);
    EXPECT_EQ(b[49], 0x12);
    // 0x3ff8000000000000 is the IEEE 754 double for 1.5.
    EXPECT_EQ(little_endian(b, 54, 8), 0x3ff8000000000000u);
    EXPECT_EQ(little_endian(b, 70, 8), 0xc09f410000000000u);
    EXPECT_EQ(b[134], 0xff);
    EXPECT_EQ(b[135], 0xff);
    EXPECT_EQ(b[262], 3);
    EXPECT_EQ(b[263], 0);
    EXPECT_EQ(b[465], 0xab);
}

// A timer at zero or below restarts from zero, and a positive one grows from where it stands. With
// the fraction 0.170 the increase is 7, so -7 and 0 become 7 and 3 becomes 10; with 0.999 the
// increase is 16.
TEST(AddTimer, ExpiredTimerStartsAgainFromZero) {
    struct Case {
        int16_t before;
        int32_t seed;  // the next fraction: 0.170 from 0, 0.999 from 9247081
        int16_t after;
    };
    const Case cases[] = {
        {-7, 0, 7}, {0, 0, 7}, {3, 0, 10}, {-7, 9247081, 16}, {-1, 9247081, 16},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(""));
        gs.ch.timers[LGHT] = c.before;
        // A second expired timer that must stay at -3 shows that add_timer touches only the timer
        // it is given.
        gs.ch.timers[PROT] = -3;
        con_goto(22, 5);
        con_puts("old message");
        gs.rnd_seed = c.seed;
        add_timer(LGHT, 11);
        EXPECT_EQ(gs.ch.timers[LGHT], c.after) << c.before << " seed " << c.seed;
        EXPECT_EQ(gs.ch.timers[PROT], -3);
        // The message area is cleared for what follows.
        EXPECT_EQ(screen.cells[22][5].code, ' ');
        EXPECT_EQ(screen.row, 20);
        EXPECT_EQ(screen.col, 0);
    }
}
