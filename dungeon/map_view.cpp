/*
 * Draws what the player sees. Walls of the 4 x 4 neighbourhood window are drawn as text cells six
 * apart, with the player at window entry (1, 1), and stars mark neighbouring features under light.
 * Pictures are shown for the player, features, monsters, objects and the inn. Each picture handle
 * is kept in gs; a negative handle means the picture is missing, so a short text label is written
 * at map place (8, 8) instead, and remove_picture later blanks it. The side panel is told which
 * sides and features the player saw.
 */
#include "dungeon/map_view.h"

#include <cstring>

#include "combat/encounter.h"
#include "console/panel/panel.h"
#include "console/pictures/pictures.h"
#include "console/screen.h"
#include "game/state.h"

const char* const feature_name[NUM_FEATURES] = {"",      "elevator", "pit",   "teleport", "stairs",
                                                "altar", "fountain", "cube",  "throne",   "safe"};
const char* const feature_label[NUM_FEATURES] = {"   ", "ELV", "PIT", "TPT", "/  ",
                                                 "ALT", "FNT", "GCB", "THR", "SAF"};
// The side panel's map marks the features by their labels' first letters,
// the throne by its second (the teleporter has the T).
static const char feature_mark[NUM_FEATURES + 1] = " EPT/AFGHS";

// Piece i (0..6) of a wall of this code: a door keeps solid ends.
static int16_t wall_glyph(int16_t code, int i, int16_t door_glyph) {
    // A door (code 2) replaces pieces 2 to 4 of the seven; a wall (3) uses the wall glyph
    // throughout.
    return code == 2 && i >= 2 && i <= 4 ? door_glyph : GLYPH_WALL;
}

void draw_west_wall(int r, int c) {
    int16_t code = wall_west(r, c);
    if (code < 2) return;
    con_set_color(3);
    // Seven pieces cover rows 6r to 6r+6, so a wall shares its end cell with the next window
    // entry's wall.
    for (int i = 0; i < 7; i++) {
        con_goto(static_cast<int16_t>(6 * r + i), static_cast<int16_t>(6 * c));
        con_putc(wall_glyph(code, i, GLYPH_DOOR_V));
    }
    con_set_color(3);
}

void draw_north_wall(int r, int c) {
    int16_t code = wall_north(r, c);
    if (code < 2) return;
    con_set_color(3);
    con_goto(static_cast<int16_t>(6 * r), static_cast<int16_t>(6 * c));
    for (int i = 0; i < 7; i++) con_putc(wall_glyph(code, i, GLYPH_DOOR_H));
    con_set_color(3);
}

void draw_star(int r, int c) {
    // The centre of entry (r, c); the player's own centre is (9, 9), where draw_player writes its
    // X.
    con_goto(static_cast<int16_t>(6 * r + 3), static_cast<int16_t>(6 * c + 3));
    con_puts("*");
}

static bool open_west(int r, int c) { return wall_west(r, c) < 2; }
static bool open_north(int r, int c) { return wall_north(r, c) < 2; }

void draw_map(bool full) {
    // A full draw starts from an empty map and reports to the panel; draw_map(false) only puts
    // walls back, as after a monster picture leaves.
    if (full) {
        con_clear_map();
        draw_player();
        draw_effect_names();
    }
    // What lies beyond each open side of the player's room; later pieces
    // overwrite earlier ones where they cross.
    if (open_north(1, 1) && open_west(0, 1)) draw_north_wall(0, 0);
    if (open_west(1, 1) && open_north(1, 0)) draw_west_wall(0, 0);
    if (open_north(1, 1)) {
        draw_north_wall(0, 1);
        draw_west_wall(0, 1);
        draw_west_wall(0, 2);
    }
    if (open_north(1, 1) && open_west(0, 2)) draw_north_wall(0, 2);
    if (open_west(1, 2) && open_north(1, 2)) draw_west_wall(0, 3);
    if (open_west(1, 2)) {
        draw_north_wall(1, 2);
        draw_west_wall(1, 3);
        draw_north_wall(2, 2);
    }
    if (open_west(1, 2) && open_north(2, 2)) draw_west_wall(2, 3);
    if (open_north(2, 1) && open_west(2, 2)) draw_north_wall(3, 2);
    if (open_north(2, 1)) {
        draw_west_wall(2, 2);
        draw_north_wall(3, 1);
        draw_west_wall(2, 1);
    }
    if (open_north(2, 1) && open_west(2, 1)) draw_north_wall(3, 0);
    if (open_west(1, 1) && open_north(2, 0)) draw_west_wall(2, 0);
    if (open_west(1, 1)) {
        draw_north_wall(2, 0);
        draw_west_wall(1, 0);
        draw_north_wall(1, 0);
    }
    // The player's own sides.
    draw_west_wall(1, 1);
    draw_north_wall(1, 1);
    draw_west_wall(1, 2);
    draw_north_wall(2, 1);
    if (full) {
        auto side = [](int16_t code) { return static_cast<uint8_t>(code < 2 ? SIDE_OPEN : code == 2 ? SIDE_DOOR : SIDE_WALL); };
        // Order: north, west, east (the west side of the east neighbour), south (the north side of
        // the south neighbour).
        const uint8_t sides[4] = {side(wall_north(1, 1)), side(wall_west(1, 1)), side(wall_west(1, 2)),
                                  side(wall_north(2, 1))};
        panel_saw_place(sides);
    }
    if (gs.ch.timers[LGHT] < 1) return;
    // Under light, every neighbour that can be seen shows whether it holds a feature.
    const bool seen[8] = {
        (open_west(1, 1) && open_north(1, 0)) || (open_north(1, 1) && open_west(0, 1)),
        open_north(1, 1),
        (open_north(1, 1) && open_west(0, 2)) || (open_west(1, 2) && open_north(1, 2)),
        open_west(1, 2),
        (open_west(1, 2) && open_north(2, 2)) || (open_north(2, 1) && open_west(2, 2)),
        open_north(2, 1),
        (open_north(2, 1) && open_west(2, 1)) || (open_west(1, 1) && open_north(2, 0)),
        open_west(1, 1),
    };
    // Clockwise from the north-west corner, in the order of seen.
    static const int around[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}};
    for (int i = 0; i < 8; i++) {
        int r = around[i][0], c = around[i][1];
        if (!seen[i] || feature_of(gs.neighbourhood[r * 4 + c]) == 0) continue;
        draw_star(r, c);
        // The panel takes positions relative to the player, -1..1 each way.
        if (full) panel_saw_star(r - 1, c - 1);
    }
}

void draw_player() {
    // The handle goes to gs.pic_you even when negative, and then the X at the player's centre
    // stands in.
    gs.pic_you = load_picture(gs.ch.timers[INVS] > 0 ? "invs" : "you");
    if (gs.pic_you >= 0) {
        picture_show(gs.pic_you, 64, 35);
        return;
    }
    con_goto(9, 9);
    con_puts("X");
}

void draw_effect_names() {
    con_set_color(14);
    int16_t row = 19;
    // Starting at 3 makes the first active timer move to row 19. Four names fill a row, then rows
    // go upward: five active timers give four on row 19 and one on row 18.
    int count = 3;
    for (int t = 0; t < NUM_TIMERS; t++) {
        if (gs.ch.timers[t] <= 0) continue;
        if (++count > 3) {
            con_goto(row, 0);
            row--;
            count = 0;
        }
        con_printf("%4s:", timer_code[t]);
    }
    con_set_color(15);
}

// The substitute written at the label place of the map when a picture is missing.
static void write_label(const char* text) {
    con_goto(8, 8);
    con_puts(text);
}

void show_feature_picture(int16_t here, int16_t below) {
    // Stairs below override the mark: '^' when this place is a stairway too, '\' otherwise.
    panel_saw_feature(below != FEATURE_STAIRS ? feature_mark[here] : here == FEATURE_STAIRS ? '^' : '\\');
    pictures_reset();
    if (here == FEATURE_TELEPORTER) {
        // The teleporter's own effect shows this picture.
        gs.pic_feature = load_picture("se51");
        // A missing se51 falls through to the teleport picture.
        if (gs.pic_feature >= 0) return;
    }
    gs.pic_feature = load_picture(below == FEATURE_STAIRS ? "stairs" : feature_name[here]);
    if (gs.pic_feature >= 0) {
        picture_place(gs.pic_feature, 30, 26);
        picture_animate(gs.pic_feature);
        return;
    }
    con_goto(8, 8);
    if (here == FEATURE_STAIRS || below == FEATURE_STAIRS) {
        if (here == FEATURE_STAIRS) con_puts("/");
        if (below == FEATURE_STAIRS) con_puts("\\");
    } else {
        con_printf("%3s\n", feature_label[here]);
    }
}

void show_monster_picture(int16_t kind) {
    pictures_reset();
    gs.pic_monster = load_picture(monster_name[kind]);
    if (gs.pic_monster < 0) {
        write_label("#");
        return;
    }
    picture_place(gs.pic_monster, 56, 19);
    if (gs.pic_blank >= 0) picture_paste(gs.pic_blank, 0, 56, 19);
    // While the TMST timer runs, the picture stands still instead of animating.
    if (gs.ch.timers[TMST] > 0)
        picture_show(gs.pic_monster, 56, 19);
    else
        picture_animate(gs.pic_monster);
}

// Treasure, items and chests share the object picture and its "$".
static void show_object(const char* name, int16_t row, int16_t col) {
    gs.pic_object = load_picture(name);
    if (gs.pic_object < 0) {
        write_label("$");
        return;
    }
    picture_place(gs.pic_object, row, col);
    picture_animate(gs.pic_object);
}

void show_treasure_picture(int16_t kind) {
    pictures_reset();
    show_object(treasure_name[kind], 32, 26);
}

void show_item_picture(int16_t slot) {
    char name[16];
    // picture_name_from gets a writable copy; the short name must fit in 16 bytes with its
    // terminator.
    std::strcpy(name, item_short_name[slot]);
    pictures_reset();
    picture_name_from(name);
    show_object(name, 38, 26);
}

void show_chest_picture() {
    pictures_reset();
    show_object("chest", 38, 26);
}

// Takes a picture away, or the label written in its stead.
static bool remove_picture(int16_t handle) {
    if (handle < 0) {
        // Three spaces blank the label at the same place.
        write_label("   ");
        con_clear_messages();
        return false;
    }
    picture_hide(handle);
    picture_release(handle);
    return true;
}

void remove_treasure_picture() { remove_picture(gs.pic_object); }

// Only a removed picture needs the map redrawn; a label is blanked in place.
void remove_monster_picture() {
    // The walls under the picture come back.
    if (remove_picture(gs.pic_monster)) draw_map(false);
}

void show_inn_picture() {
    con_home();
    gs.pic_inn = load_picture("inn");
    if (gs.pic_inn >= 0) {
        picture_place(gs.pic_inn, 56, 19);
        picture_animate(gs.pic_inn);
        // The cursor goes below the picture for visit_inn's name lines; the text drawing leaves it
        // after its last line.
        con_goto(11, 0);
        return;
    }
    con_puts("\n\n\n\n");
    con_puts("          /\\\n");
    con_puts("         /  \\\n");
    con_puts("        |----|\n");
    con_puts("        |inn |\n");
    con_puts("        |  x |\n");
    con_puts("        ------\n\n");
}
