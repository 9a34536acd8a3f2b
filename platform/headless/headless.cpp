#include "platform/headless/headless.h"

#include <algorithm>
#include <sstream>

#include "console/devices.h"
#include "console/keyboard.h"
#include "console/panel/panel.h"
#include "console/screen.h"
#include "game/state.h"
#include "platform/headless/png_file.h"
#include "platform/screen_text.h"

Headless headless;

std::string panel_text() {
    std::string s;
    for (const std::string& line : panel_lines(PANEL_COLS, PANEL_ROWS)) s += codes_text(line) + "\n";
    return s;
}

std::string screen_text() {
    std::string s;
    for (int r = 0; r < SCREEN_ROWS; r++) {
        for (int c = 0; c < SCREEN_COLS; c++) s += code_text(screen.cells[r][c].code);
        s += '\n';
    }
    return s;
}

template <typename T>
static void put_array(std::ostringstream& o, const char* name, const T* a, int n) {
    o << name;
    for (int i = 0; i < n; i++) o << ' ' << a[i];
    o << '\n';
}

static void put_double(std::ostringstream& o, const char* name, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    o << name << ' ' << buf << '\n';
}

// A text of the state up to its NUL, kept on one line: new line and backspace
// as the two characters \n and \b, other codes that are not printable as \xHH.
static void put_text(std::ostringstream& o, const char* name, const char* s, size_t size) {
    o << name << ' ';
    for (size_t i = 0; i < size && s[i]; i++) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (c == 10) {
            o << "\\n";
        } else if (c == 8) {
            o << "\\b";
        } else if (c < 32 || c > 126) {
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
    std::ostringstream o;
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
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        o << hex;
    }
    o << '\n';
    put_text(o, "msg_buf", gs.msg_buf, sizeof gs.msg_buf);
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
      << "\npic_effect " << gs.pic_effect << "\npic_inn " << gs.pic_inn << "\ntick_count " << tick_count << '\n';
    return o.str();
}

static bool is_dump(ScriptEvent::Kind kind) {
    return kind == ScriptEvent::SCREEN || kind == ScriptEvent::STATE || kind == ScriptEvent::BITMAP ||
           kind == ScriptEvent::PANEL;
}

// Dumps whose keys have all been read are carried out at the next poll.
static void run_dumps() {
    while (headless.next < headless.events.size() && is_dump(headless.events[headless.next].kind)) {
        const ScriptEvent& e = headless.events[headless.next++];
        if (e.kind == ScriptEvent::BITMAP) {
            if (!write_bitmap_png(e.file) && headless.error.empty()) headless.error = "cannot write " + e.file;
            continue;
        }
        headless.output += e.kind == ScriptEvent::SCREEN ? screen_text()
                           : e.kind == ScriptEvent::PANEL ? panel_text()
                                                          : state_text();
        headless.output += "--\n";
    }
}

int64_t headless_clock() {
    return (headless.ticks * POLLS_PER_TICK + headless.polls_in_tick) * CLOCK_UNITS_PER_POLL + headless.in_poll;
}

static void empty_poll() {
    if (++headless.polls_in_tick == POLLS_PER_TICK) {
        headless.polls_in_tick = 0;
        headless.ticks++;
    }
}

static bool key_waiting() {
    // The keys thrown away after a picture loads: only a key whose polls have
    // run out is there, and a script used up does not end the run. Dumps only
    // look: the discard sees through them to the key behind, takes it ahead of
    // them when it is there and counts its poll against it when not; the
    // dumps wait for the next poll outside the discard.
    if (discarding_keys) {
        size_t k = headless.next;
        while (k < headless.events.size() && is_dump(headless.events[k].kind)) k++;
        if (k < headless.events.size() && headless.events[k].kind == ScriptEvent::KEY) {
            ScriptEvent& e = headless.events[k];
            if (e.polls == 0) {
                auto at = headless.events.begin();
                std::rotate(at + static_cast<std::ptrdiff_t>(headless.next), at + static_cast<std::ptrdiff_t>(k),
                            at + static_cast<std::ptrdiff_t>(k) + 1);
                return true;
            }
            e.polls--;
        }
        empty_poll();
        return false;
    }
    run_dumps();
    // A key that will never come: the run is over.
    if (headless.next == headless.events.size()) devices_shutdown();
    ScriptEvent& e = headless.events[headless.next];
    if (e.kind == ScriptEvent::HANGUP || e.kind == ScriptEvent::HANGUP_IN_PAUSE) {
        headless.next++;
        devices_hangup();
    }
    if (e.polls > 0) {
        e.polls--;
        empty_poll();
        return false;
    }
    return true;
}

static bool take_key(RawKey* key) {
    if (!key_waiting()) return false;
    *key = headless.events[headless.next++].key;
    return true;
}

static void present() {}
static int64_t ticks() { return headless.ticks; }
static int64_t idle(int64_t) { return 0; }  // the poll itself has moved the clock

static void sleep_until(int64_t tick) {
    if (headless.next < headless.events.size() && headless.events[headless.next].kind == ScriptEvent::HANGUP_IN_PAUSE) {
        headless.next++;
        devices_hangup();
    }
    if (tick > headless.ticks) {
        headless.ticks = tick;
        headless.polls_in_tick = 0;
        headless.in_poll = 0;
    }
}

static void speaker(uint32_t divisor, bool on) { headless.speaker.push_back({headless_clock(), divisor, on}); }

static void pass_cycles(int64_t cycles) {
    int64_t now = headless_clock() + cycles * CLOCK_UNITS_PER_CYCLE;
    headless.ticks = now / CLOCK_UNITS_PER_TICK;
    headless.polls_in_tick = now % CLOCK_UNITS_PER_TICK / CLOCK_UNITS_PER_POLL;
    headless.in_poll = now % CLOCK_UNITS_PER_POLL;
}

static void wrote(int code) {
    if (!headless.transcript) return;
    if (code == 8)
        std::fputs("\\b", headless.transcript);
    else if (code == 10)
        std::fputc('\n', headless.transcript);
    else
        std::fputs(code_text(code).c_str(), headless.transcript);
}

static void shutdown() {}

const Backend headless_backend = {present, key_waiting, take_key, ticks, idle, sleep_until, speaker,
                                  pass_cycles, wrote, shutdown};
