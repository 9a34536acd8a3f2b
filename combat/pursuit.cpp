// The pursuit stack: monsters the player escaped from follow and may catch
// up. Index 0 is the nearest; kind 0 marks an empty entry.
#include "combat/encounter.h"
#include "combat/melee.h"
#include "console/screen.h"
#include "game/state.h"

void push_pursuer() {
    CharacterRecord& c = gs.ch;
    for (int i = PURSUIT_DEPTH - 1; i > 0; i--) {
        c.pursuer_kind[i] = c.pursuer_kind[i - 1];
        c.pursuer_level[i] = c.pursuer_level[i - 1];
        c.pursuer_hp[i] = c.pursuer_hp[i - 1];
    }
    // Only a monster still in melee follows; an ordinary step pushes an empty entry.
    bool follows = !gs.melee_over;
    c.pursuer_kind[0] = follows ? gs.monster_kind : int16_t{0};
    c.pursuer_level[0] = follows ? gs.monster_level : int16_t{0};
    c.pursuer_hp[0] = follows ? gs.monster_hp : int16_t{0};
    draw_pursuit_column();
    gs.melee_over = 1;
}

void pop_pursuer() {
    CharacterRecord& c = gs.ch;
    gs.monster_kind = c.pursuer_kind[0];
    gs.monster_level = c.pursuer_level[0];
    gs.monster_hp = c.pursuer_hp[0];
    // A character file may hold anything here; what is no monster kind follows nobody.
    if (gs.monster_kind < 0 || gs.monster_kind >= NUM_MONSTERS) gs.monster_kind = 0;
    // The last entry is copied up and also stays where it was.
    for (int i = 0; i < PURSUIT_DEPTH - 1; i++) {
        c.pursuer_kind[i] = c.pursuer_kind[i + 1];
        c.pursuer_level[i] = c.pursuer_level[i + 1];
        c.pursuer_hp[i] = c.pursuer_hp[i + 1];
    }
    draw_pursuit_column();
    if (gs.monster_kind != 0) {
        gs.monster_forced = 1;
        monster_check();
    }
}

void draw_pursuit_column() {
    for (int16_t row = 0; row < PURSUIT_DEPTH; row++) {
        con_goto(row, 22);
        con_putc(gs.ch.pursuer_kind[row] != 0 ? '@' : ' ');
    }
}
