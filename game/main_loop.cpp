#include "game/main_loop.h"

#include <cctype>

#include "combat/encounter.h"
#include "combat/melee.h"
#include "console/devices.h"
#include "console/keyboard.h"
#include "console/panel/panel.h"
#include "console/screen.h"
#include "console/sound/sound.h"
#include "console/title.h"
#include "dungeon/features.h"
#include "dungeon/generator.h"
#include "dungeon/map_view.h"
#include "game/char_file.h"
#include "game/character.h"
#include "game/chronicle.h"
#include "game/commands.h"
#include "game/hooks.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

bool kept_on_hangup() { return character_in_play && !gs.player_dead && gs.ch.hp >= 1 && gs.ch.char_level >= 1; }

// The terminal closed, Ctrl-C was pressed or the program was told to stop,
// at whatever wait: the character in play is stored as F4 would (never a
// dead or dying one; the demonstration character is refused by the store),
// a melee in progress ended as an evasion ends it.
void store_on_hangup() {
    if (!kept_on_hangup()) {
        // Dying as the game ends is the character's end too.
        if (character_in_play) chronicle_death();
        return;
    }
    if (!gs.melee_over) push_pursuer();
    // The store writes its lines where F4's go, wherever the cursor was.
    con_clear_messages();
    if (store_character() == 1) chronicle_store(STORED_AT_CLOSE);
}

void game_main() {
    character_in_play = false;
    hangup_store = store_on_hangup;
    set_generator_parameters();
    install_game_hooks();
    devices_start();
    panel_set_commands(command_keys, command_words);
    while (title_menu() != 1 && play_loop() != 1) {
    }
    devices_shutdown();
}

// The character goes into play as soon as it is read in or made: from then
// on it lives only in memory (a file read in is already gone), and the
// colour build's screen set-up polls the keyboard, where a hang-up must keep it.
// play_loop begins with it too, whatever came before.
static void begin_play() {
    chronicle_begin();
    gs.turn_phase = PHASE_START_TURN;
    gs.melee_over = 1;
    gs.redraw_map = 1;
    gs.player_dead = 0;
    gs.in_melee = 0;
    gs.monster_fought = 0;
    gs.monster_forced = 0;
    character_in_play = true;
    panel_begin_play();
}

int title_menu() {
    for (;;) {
        panel_title_notes();
        title_screen();
        con_set_color(15);
        con_puts("Would you like to:\n        ");
        con_puts_hi("S");
        con_puts("tart a new character or\n        ");
        con_puts_hi("R");
        con_puts("ead in an old one or\n        ");
        con_puts_hi("E");
        con_puts("xit back to DOS? ");
        title_tune_loop();
        int k = std::tolower(get_key());
        if (k == 'e') return 1;
        if (k == 'r') {
            con_puts("Read\n");
            con_puts("your name? ");
            panel_read_notes();
            panel_expect({"type the name as stored", "Backspace corrects", "Enter reads it in"});
            read_name(gs.ch.char_name);
            panel_expect({});
            panel_title_notes();
            con_puts("\n");
            int ready = read_character(gs.ch.char_name);
            if (ready) begin_play();
            con_clear_screen();
            if (!ready) continue;
        } else {
            con_puts("Start");
            create_character();
            begin_play();
        }
        con_puts("\nYou are now descending into the\n");
        con_puts("depths of the Karthmoor dungeon\n");
        con_puts_hi("\n\n\nbeware....");
        pause_long();
        return 0;
    }
}

static void (*const phase_handler[])() = {nullptr, start_turn, read_command, monster_check, treasure_check,
                                          enter_location};

void raise_dead() {
    con_clear_messages();
    con_puts("raise dead!\n");
    pause_short();
    if (rnd(100) > 6 * gs.ch.stats[CON]) {
        con_puts("it doesn't work");
        pause_short();
        return;
    }
    con_puts("it works!!");
    gs.ch.stats[CON]--;
    gs.ch.hp = gs.ch.hp_max;
    draw_status();
    remove_monster_picture();
    clear_monster_line();
    gs.melee_over = 1;
    gs.ch.timers[RSED] = 0;
    gs.turn_phase = PHASE_START_TURN;
    gs.player_dead = 0;
    gs.in_melee = 0;
    pause_short();
}

int play_loop() {
    con_clear_screen();
    draw_status();
    // A character read back may bring pursuers with it; an empty stack shows
    // as the blank column the cleared screen already has.
    for (int16_t kind : gs.ch.pursuer_kind)
        if (kind != 0) {
            draw_pursuit_column();
            break;
        }
    begin_play();
    while (gs.turn_phase != PHASE_STORED && gs.player_dead == 0) {
        gs.in_melee = 0;
        if (gs.turn_phase >= PHASE_START_TURN && gs.turn_phase <= PHASE_LOCATION) phase_handler[gs.turn_phase]();
        if (gs.player_dead == 1 && gs.ch.timers[RSED] > 0) raise_dead();
    }
    character_in_play = false;
    panel_end_play();
    if (gs.player_dead == 1) chronicle_death();
    if (gs.player_dead == 1) return play_again_prompt();
    return 0;
}

int play_again_prompt() {
    con_clear_screen();
    con_puts("\n\n\n\n\n\n\nanother ");
    if (gs.ch.char_level < 4) con_puts("not so ");
    con_puts("mighty fighter\n      bites the dust\n\n\n\n\n");
    con_puts("do you wish to play again?");
    panel_expect({"n no: the game ends", "any other key: yes"});
    int key = get_key();
    panel_expect({});
    if (key == 'n') {
        con_puts("no\n");
        return 1;
    }
    con_puts("yes\n");
    return 0;
}
