// The one global record of game data: the character (stored byte for byte in
// the character file) and the transient state of the running game.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the character record is stored in the machine's own byte order, which must be little-endian");

enum Stat { STR = 0, INT = 1, WIS = 2, CON = 3, DEX = 4, CHR = 5 };

enum ItemSlot {
    SWORD = 0, ARMOR, SHIELD, ELVEN_CLOAK, ELVEN_BOOTS, RING_REGENERATION, RING_PROTECTION,
    SCROLL_RESCUE, POTION_HEALING, POTION_STRENGTH
};

enum EffectTimer { STRG = 0, DTRP, LGHT, PROT, LEVT, INVS, FEAR, ASTW, TMST, RSED, DRNK };

constexpr int NUM_STATS = 6;
constexpr int NUM_ITEMS = 10;
constexpr int NUM_TIMERS = 11;
constexpr int PURSUIT_DEPTH = 20;
constexpr int NAME_SIZE = 42;
constexpr int MSG_SIZE = 80;

#pragma pack(push, 1)
struct CharacterRecord {
    char char_name[NAME_SIZE];
    int16_t stats[NUM_STATS];
    double gold;
    double safe_gold;
    double experience;
    int16_t char_level;
    int16_t hp;
    int16_t hp_max;
    int16_t pos_x;
    int16_t pos_y;
    int16_t dungeon_level;
    int16_t spell_units;
    int16_t spell_units_max;
    int16_t items[NUM_ITEMS];
    int16_t timers[NUM_TIMERS];
    int16_t pursuer_kind[PURSUIT_DEPTH];
    int16_t pursuer_level[PURSUIT_DEPTH];
    int16_t pursuer_hp[PURSUIT_DEPTH];
    int16_t box_code[4];
    uint8_t spare[202];
};
#pragma pack(pop)

constexpr std::size_t CHARACTER_RECORD_SIZE = 466;
static_assert(sizeof(CharacterRecord) == CHARACTER_RECORD_SIZE);
static_assert(offsetof(CharacterRecord, stats) == 42);
static_assert(offsetof(CharacterRecord, gold) == 54);
static_assert(offsetof(CharacterRecord, safe_gold) == 62);
static_assert(offsetof(CharacterRecord, experience) == 70);
static_assert(offsetof(CharacterRecord, char_level) == 78);
static_assert(offsetof(CharacterRecord, hp) == 80);
static_assert(offsetof(CharacterRecord, hp_max) == 82);
static_assert(offsetof(CharacterRecord, pos_x) == 84);
static_assert(offsetof(CharacterRecord, pos_y) == 86);
static_assert(offsetof(CharacterRecord, dungeon_level) == 88);
static_assert(offsetof(CharacterRecord, spell_units) == 90);
static_assert(offsetof(CharacterRecord, spell_units_max) == 92);
static_assert(offsetof(CharacterRecord, items) == 94);
static_assert(offsetof(CharacterRecord, timers) == 114);
static_assert(offsetof(CharacterRecord, pursuer_kind) == 136);
static_assert(offsetof(CharacterRecord, pursuer_level) == 176);
static_assert(offsetof(CharacterRecord, pursuer_hp) == 216);
static_assert(offsetof(CharacterRecord, box_code) == 256);
static_assert(offsetof(CharacterRecord, spare) == 264);

// One place of the dungeon: north wall code, west wall code and feature code
// packed in a byte (see dungeon/generator.h).
using Cell = uint8_t;

// The play loop's state: the phase whose handler runs next. Each handler sets
// the phase that follows it; a successful store sets PHASE_STORED, which
// ends the loop.
enum TurnPhase : int16_t {
    PHASE_STORED,
    PHASE_START_TURN,
    PHASE_COMMAND,
    PHASE_MONSTER,
    PHASE_TREASURE,
    PHASE_LOCATION,
};

struct GameState {
    CharacterRecord ch;

    char msg_buf[MSG_SIZE];
    uint8_t player_dead;
    uint8_t demo_mode;
    Cell neighbourhood[16];  // 4 x 4, row-major, the player at row 1, column 1
    int16_t cell_below;
    int16_t here_feature;
    int16_t below_feature;
    int16_t gen_multiplier;
    int16_t gen_addend;
    int16_t gen_offset_x;
    int16_t gen_offset_y;
    int16_t gen_offset_z;
    uint8_t redraw_map;
    int16_t turn_phase;  // a TurnPhase
    uint8_t monster_forced;
    uint8_t monster_fought;
    uint8_t treasure_trapped;
    int16_t treasure_level;
    int16_t monster_level;
    int16_t monster_hp;
    int16_t monster_kind;
    uint8_t melee_over;
    uint8_t in_melee;
    int32_t rnd_seed;
    int16_t pic_you;
    int16_t pic_blank;
    int16_t pic_monster;
    int16_t pic_feature;
    int16_t pic_object;
    int16_t pic_effect;
    int16_t pic_inn;
};

extern GameState gs;

extern const char* const stat_name[NUM_STATS];
extern const char* const item_name[NUM_ITEMS];
extern const char* const item_short_name[NUM_ITEMS];
extern const char* const timer_code[NUM_TIMERS];

// Starts or lengthens a timed effect by rnd(n) + 5 turns; an expired (negative)
// timer starts again from 0.
void add_timer(int t, int16_t n);
