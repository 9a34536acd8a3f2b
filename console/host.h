// What a host may read or set of the console, besides the back end it gives
// it (console/backend.h): the hosts under platform/ reach the console through
// these two headers alone. A host sets the hooks named here (where the
// pictures and the character files come from, how the program ends) and
// reads the rest, what it shows, through functions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The colour build (the bitmap, its glyphs and the pictures) or the
// monochrome one (the text screen alone), chosen before the devices start.
void select_build(bool colour);
bool colour_build_selected();

// Starts the console afresh for a game: a blank screen and panel, the clock
// counting from 0, the pictures that stay loaded.
void devices_start();
// Leaves the display and devices as they were found, and ends the program.
[[noreturn]] void devices_shutdown();
// The terminal has closed or the program was told to stop, at a key wait:
// lets the game keep what it must (`hangup_store`), then shuts down. The store
// runs on a silent console: it may write to the screen grid and pause, but
// nothing is shown and no time passes.
[[noreturn]] void devices_hangup();
// How the program ends once the devices are shut down; a test harness may
// replace it to get control back.
extern void (*end_program)();

// The ticks the console has counted since its devices started.
int32_t ticks_counted();
// The console is emptying the keyboard buffer, as after a picture loads: a
// back end may treat those polls apart.
bool keys_being_discarded();

// The 40 x 25 text screen both builds lay the game out on.
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 40;

enum Look : uint8_t { LOOK_CLEARED = 0, LOOK_NORMAL = 1, LOOK_HIGHLIGHT = 2 };

struct ScreenCell {
    uint8_t code;
    Look look;
};

ScreenCell screen_cell(int row, int col);
// Where the cursor stands; it may stand outside the grid.
void screen_cursor(int* row, int* col);

// A code that is no plain character, as a display of text shows it: in
// Unicode, and as a plain stand-in where the display has no such character.
struct TextGlyph {
    int16_t code;
    const char* utf8;
    wchar_t wide;
    wchar_t plain;
};

// The PC's block and double lines in either build, the colour build's own
// codes only in it; null for any other code.
const TextGlyph* text_glyph(int code);

// The colour build's screen: the 320 x 200 four-colour bitmap, as the image
// of its video memory (VIDEO_BYTES, in the interleaved layout of the PC's).
constexpr int BITMAP_WIDTH = 320;
constexpr int BITMAP_HEIGHT = 200;
constexpr int VIDEO_BYTES = 16384;
constexpr int ROW_BYTES = 80;  // four pixels a byte, the leftmost in the top two bits

// The mode's palette, pixel values 0 to 3: black, cyan, magenta, white, as red, green, blue.
constexpr uint8_t PALETTE_RGB[4][3] = {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};

const uint8_t* bitmap_image();
// The 2-bit colour of pixel (x, y) of the 320 x 200 bitmap.
int bitmap_pixel(int x, int y);
// The ROW_BYTES bytes of pixel row y, 0 to 199, inside the image.
const uint8_t* bitmap_row(int y);
// The eight rows of a code as the colour build draws it, top row first, bit 7
// the leftmost pixel; blank where it has none.
const uint8_t* glyph_rows(int code);

// The side panel, for hosts with room beside the screen: its text is in the
// screen's codes (the map's walls and doors in the build's glyph codes).
// The mark of what the panel shows: it moves whenever any of it changes (the
// keys, the messages, the map), and never back, so a host that drew the panel
// at one mark draws it again only once the mark has moved.
uint64_t panel_mark();
// The whole panel as `rows` lines of at most `cols` cells, made again only
// when the mark moved since the last call, or the size changed.
const std::vector<std::string>& panel_lines(int cols, int rows);
// Its parts, for a host that lays them out itself: the keys the game waits
// for now ("f fight", one a key); the map part, its heading and `rows` - 1
// lines of the map of the player's level, nothing outside play; and the
// messages gone by, newest last, each after where it was written.
const std::vector<std::string>& panel_keys();
// What the game tells there now (the next level, the monster fought, the
// chronicle, the characters stored), a line each, as of the mark.
const std::vector<std::string>& panel_game_lines();
const std::vector<std::string>& panel_map_lines(int cols, int rows);
// All the messages ever kept, those dropped since included.
uint64_t panel_messages_kept();
// Those kept after the first `kept`, as far as the panel still holds them.
std::vector<std::string> panel_messages_since(uint64_t kept);

// The folder of the built-in pictures, tried after the current directory;
// empty or null for none.
extern const char* picture_folder;
// The character file `file` changed (a store, or a read that removed it). A
// host that keeps the files somewhere they last longer than the game's own
// (the browser's storage) sets `save_files` to copy it there at once; false
// when that place refused it (full, say), and the game's file is then back
// as that place still holds it, as after a store that failed on disk.
extern bool (*save_files)(const char* file);
// The game is about to read the character file `file`. Such a host sets
// `load_files` to bring the game's copy up to date from that place first:
// another game may have stored or read it since, and one that plays it now
// keeps it from this one.
extern void (*load_files)(const char* file);
// The game added to one of the text files it only ever adds to (the
// chronicle). Such a host sets `line_added` to keep there too what was added
// (the line, after the file's first line when the file was new).
extern void (*line_added)(const char* file, const char* text);
