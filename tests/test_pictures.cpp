#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/colour/bitmap.h"
#include "console/devices.h"
#include "console/effects.h"
#include "console/keyboard.h"
#include "console/pictures/pictures.h"
#include "console/screen.h"
#include "dungeon/generator.h"
#include "dungeon/map_view.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/scratch_dir.h"
#include "tools/picture_source.h"

namespace fs = std::filesystem;

namespace {
const fs::path committed_dir = fs::path(KARTH_SOURCE_DIR) / "tests" / "pictures";

PictureText committed(const std::string& name) {
    std::ifstream in(committed_dir / (name + ".txt"));
    PictureText p;
    std::string error;
    EXPECT_TRUE(parse_picture_text(in, &p, &error)) << name << ": " << error;
    return p;
}

void copy_committed(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::string file = std::string(name) + ".i4n";
        fs::copy_file(committed_dir / file, file);
    }
}

void write_picture(const std::string& name, const PictureText& p) { write_file(name + ".i4n", picture_bytes(p)); }

// Stored frame i is i + 1 rows of four white pixels, so the number of lit
// pixels on the screen tells which frame is shown.
PictureText counted_frames(int stored, std::vector<int> sequence, int loop_to, int frame_period = 1) {
    PictureText p;
    p.frame_period = frame_period;
    p.loop_to = loop_to;
    p.sequence = std::move(sequence);
    for (int i = 0; i < stored; i++) p.frames.emplace_back(i + 1, "wwww");
    return p;
}

// A colour game on the headless console, with the keys of `script` queued
// and a blank bitmap; the pictures of the current directory are there to load.
void begin_colour(const std::string& script = "") {
    ASSERT_TRUE(headless_begin(script));
    select_build(true);
    picture_frame_budget = -1;
    devices_start();
    video_init();
}

int lit_pixels() {
    int n = 0;
    for (int y = 0; y < BITMAP_HEIGHT; y++)
        for (int x = 0; x < BITMAP_WIDTH; x++) n += bitmap_pixel(x, y) != 0;
    return n;
}

// The 36 x 36 pixels at a picture position, one digit a pixel.
std::string bitmap_area(int row, int col) {
    std::string s;
    int left = 4 * (col / 2);
    for (int y = row; y < row + PICTURE_SIDE; y++)
        for (int x = left; x < left + PICTURE_SIDE; x++) s += static_cast<char>('0' + bitmap_pixel(x, y));
    return s;
}

// The same pixels as a frame of a description draws them.
std::string frame_area(const std::vector<std::string>& rows) {
    std::string s;
    for (size_t y = 0; y < PICTURE_SIDE; y++)
        for (size_t x = 0; x < PICTURE_SIDE; x++)
            s += static_cast<char>('0' + pixel_value(y < rows.size() && x < rows[y].size() ? rows[y][x] : '.'));
    return s;
}

const PictureSlot& slot(int16_t h) { return picture_slots[h]; }
}  // namespace

TEST(Pictures, CommittedPicturesAreWhatTheirDescriptionsDraw) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(committed_dir)) {
        if (entry.path().extension() != ".i4n") continue;
        count++;
        std::string name = entry.path().stem().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, picture_bytes(committed(name)))
            << name << ".i4n differs from " << name << ".txt: run make_pictures tests/pictures";
    }
    EXPECT_GE(count, 10);
    // Every one loads in the colour build.
    ScratchDir scratch{"pictures"};
    for (const auto& entry : fs::directory_iterator(committed_dir))
        if (entry.path().extension() == ".i4n") fs::copy_file(entry.path(), entry.path().filename());
    begin_colour();
    for (const auto& entry : fs::directory_iterator(committed_dir)) {
        if (entry.path().extension() == ".i4n") {
            EXPECT_GE(load_picture(entry.path().stem().c_str()), 0) << entry.path().stem();
        }
    }
}

TEST(Pictures, LoaderRefusesWhatItCannotUse) {
    struct Case {
        const char* what;
        int16_t result;
        std::function<void()> make;  // writes "p.i4n", or something else named so
    };
    const std::string good = picture_bytes(counted_frames(2, {0, 1, 0}, 0));
    auto with_word = [good](size_t offset, int value) {
        return [good, offset, value] {
            std::string bytes = good;
            put_word(bytes, offset, value);
            write_file("p.i4n", bytes);
        };
    };
    auto cut_to = [good](size_t size) { return [good, size] { write_file("p.i4n", good.substr(0, size)); }; };
    const Case cases[] = {
        {"valid", 0, [good] { write_file("p.i4n", good); }},
        {"no file", -1, [] {}},
        {"a FIFO", -1, [] { mkfifo("p.i4n", 0600); }},
        {"a directory", -1, [] { fs::create_directory("p.i4n"); }},
        {"empty", -2, cut_to(0)},
        {"no frame stored", -2, with_word(2, 0)},
        {"51 frames stored", -2, with_word(2, 51)},
        {"last index -1", -2, with_word(19, -1)},
        {"last index 50", -2, with_word(19, 50)},
        {"sequence names frame 2 of 2", -2, with_word(25, 2)},
        {"sequence names frame -1", -2, with_word(23, -1)},
        {"loop to past the last index", -2, with_word(4, 3)},
        // Every period the file can hold is taken: the one wait for a pass is
        // bounded instead.
        {"frame period 0", 0, with_word(7, 0)},
        {"frame period -1", 0, with_word(7, -1)},
        {"frame period 200", 0, with_word(7, 200)},
        {"frame period 32767", 0, with_word(7, 32767)},
        {"move period 0", 0, with_word(9, 0)},
        {"move period 92", 0, with_word(9, 92)},
        {"header alone", -5, cut_to(123)},
        {"header cut short: its sequence reads as frame 0, and no frame follows", -5, cut_to(23)},
        {"second frame missing", -5, cut_to(123 + 324)},
    };
    for (const Case& c : cases) {
        ScratchDir scratch{"loader"};
        c.make();
        begin_colour();
        EXPECT_EQ(load_picture("p"), c.result) << c.what;
        int filled = 0;
        for (const PictureSlot& s : picture_slots) filled += !s.is_free;
        EXPECT_EQ(filled, c.result >= 0 ? 1 : 0) << c.what;  // a failed load leaves no slot behind
        EXPECT_EQ(picture_frames_held, c.result >= 0 ? 2 : 0) << c.what;
    }
}

TEST(Pictures, ShortFrameIsKeptWithZeros) {
    ScratchDir scratch{"loader"};
    std::string bytes = picture_bytes(counted_frames(1, {0}, 0));
    bytes[123 + 50] = '\x11';
    bytes[123 + 100] = '\x55';  // not read: the file ends before it
    write_file("p.i4n", bytes.substr(0, 123 + 100));
    begin_colour();
    int16_t h = load_picture("p");
    ASSERT_EQ(h, 0);
    const uint8_t* frame = &slot(h).frames->frames[0]->rows[0][0];
    for (int i = 0; i < 324; i++) EXPECT_EQ(frame[i], i < 100 ? static_cast<uint8_t>(bytes[123 + i]) : 0) << i;
}

TEST(Pictures, LoadingAgainUsesTheSlotWithoutReadingTheFile) {
    ScratchDir scratch{"pictures"};
    copy_committed({"kobold"});
    begin_colour();
    int16_t h = load_picture("kobold");
    ASSERT_GE(h, 0);
    const PictureSlot& s = slot(h);
    // Four entries on three stored frames: the first comes back as the third.
    EXPECT_EQ(s.frames->count, 4);
    EXPECT_EQ(s.frames->frames[0], s.frames->frames[2]);
    EXPECT_EQ(picture_frames_held, 3);
    EXPECT_EQ(s.loop_to, 0);
    EXPECT_EQ(s.frame_period, 4);
    EXPECT_EQ(s.move_period, 2);
    fs::remove("kobold.i4n");
    EXPECT_EQ(load_picture("kobold"), h);
    EXPECT_EQ(picture_release(h), 1);
    EXPECT_EQ(s.in_use, 0);
    EXPECT_STREQ(s.name, "kobold");
    EXPECT_EQ(load_picture("kobold"), h);  // cached under its name
    EXPECT_EQ(s.in_use, 1);
    EXPECT_EQ(picture_frames_held, 3);
}

TEST(Pictures, UnusedStoredFramesAreGivenBack) {
    ScratchDir scratch{"pictures"};
    write_picture("p", counted_frames(3, {2, 2}, 0));
    begin_colour();
    ASSERT_EQ(load_picture("p"), 0);
    EXPECT_EQ(picture_frames_held, 1);
}

TEST(Pictures, EvictsTheLeastRecentlyUsedGivingEachBufferBackOnce) {
    ScratchDir scratch{"pictures"};
    write_picture("shared", counted_frames(2, {0, 1, 0, 1, 0}, 0));
    for (const char* name : {"p1", "p2", "p3", "p4", "p5", "p6"}) write_picture(name, counted_frames(1, {0}, 0));
    begin_colour();
    picture_frame_budget = 4;
    int16_t shared = load_picture("shared");
    wait_ticks(1);
    int16_t p1 = load_picture("p1");
    wait_ticks(1);
    int16_t p2 = load_picture("p2");
    wait_ticks(1);
    ASSERT_EQ(picture_frames_held, 4);
    picture_release_all();
    load_picture("shared");  // used again: now the most recent
    picture_release(shared);
    // Each load takes the lowest free slot, then makes room for its frame.
    struct Step {
        const char* load;
        int16_t into, evicted;
        int held;
    };
    const Step steps[] = {{"p3", 3, p1, 4}, {"p4", p1, p2, 4}, {"p5", p2, shared, 3}};
    for (const Step& step : steps) {
        EXPECT_EQ(load_picture(step.load), step.into) << step.load;
        EXPECT_STREQ(slot(step.into).name, step.load);
        EXPECT_TRUE(slot(step.evicted).is_free) << step.load;
        EXPECT_STREQ(slot(step.evicted).name, "") << step.load;
        EXPECT_EQ(picture_frames_held, step.held) << step.load;
    }
    // Nothing left to evict: everything is in use.
    picture_frame_budget = 1;
    EXPECT_EQ(load_picture("p6"), -4);
    EXPECT_EQ(picture_frames_held, 3);
    EXPECT_TRUE(slot(shared).is_free);
}

// A slot emptied by eviction keeps nothing of its last picture for the next:
// moved before it is placed, the new picture shows its own first frame (the
// old frame index would lead past its list, to a buffer given back), and a
// start of its animation counts its own frame period.
TEST(Pictures, PictureInAnEmptiedSlotStartsAfresh) {
    ScratchDir scratch{"pictures"};
    write_picture("long", counted_frames(4, {0, 1, 2, 3}, 0, 5));
    write_picture("other", counted_frames(1, {0}, 0));
    write_picture("short", counted_frames(2, {0, 1}, 0, 3));
    begin_colour();
    int16_t h = load_picture("long");
    picture_show(h, 56, 19);
    picture_move(h, 56, 19, 1, 1, 1, 1, 0);  // one frame a tick
    wait_ticks(3);
    ASSERT_EQ(slot(h).frame_index, 3);
    picture_release(h);
    picture_frame_budget = 4;
    load_picture("other");  // no frame to be had but by evicting "long"
    ASSERT_TRUE(slot(h).is_free);
    ASSERT_EQ(load_picture("short"), h);
    EXPECT_EQ(slot(h).frame_index, 0);
    EXPECT_EQ(slot(h).frame_countdown, 3);
    int before = lit_pixels();
    picture_move(h, 56, 25, 1, 1, 0, -1, 0);
    EXPECT_EQ(lit_pixels() - before, 4) << "frame 0 of \"short\": one row of four pixels";
}

// "p" + std::to_string(i) draws a false -Wrestrict from GCC 12 at -O3.
static std::string slot_name(int i) {
    std::string name = "p";
    name += std::to_string(i);
    return name;
}

TEST(Pictures, NoSlotWhenAllAreInUse) {
    ScratchDir scratch{"pictures"};
    for (int i = 0; i <= PICTURE_SLOTS; i++) write_picture(slot_name(i), counted_frames(1, {0}, 0));
    begin_colour();
    for (int i = 0; i < PICTURE_SLOTS; i++) ASSERT_EQ(load_picture(slot_name(i).c_str()), i);
    const std::string extra = slot_name(PICTURE_SLOTS);
    EXPECT_EQ(load_picture(extra.c_str()), -3);
    for (int16_t h = 0; h < PICTURE_SLOTS; h++) picture_lock(h);
    EXPECT_EQ(load_picture(extra.c_str()), -3);
    // A locked picture stays even when released; an unlocked one makes room.
    picture_release(4);
    EXPECT_EQ(load_picture(extra.c_str()), -3);
    picture_unlock(7);
    picture_release(7);
    EXPECT_EQ(load_picture(extra.c_str()), 7);
    EXPECT_EQ(picture_frames_held, PICTURE_SLOTS);
}

TEST(Pictures, DrawingTwiceRestoresTheBitmap) {
    ScratchDir scratch{"pictures"};
    copy_committed({"kobold", "blank"});
    begin_colour();
    for (int i = 0; i < VIDEO_BYTES; i++) video_memory[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> before(video_memory, video_memory + VIDEO_BYTES);
    int16_t h = load_picture("kobold");
    // In the middle, at the bottom (rows past 198 are not drawn) and at the
    // right edge (bytes past the row's end are not drawn into the next row).
    const int16_t places[][2] = {{56, 19}, {180, 10}, {100, 150}, {-10, 0}};
    for (const auto& at : places) {
        screen.dirty = false;
        picture_show(h, at[0], at[1]);
        EXPECT_TRUE(screen.dirty);
        EXPECT_NE(std::vector<uint8_t>(video_memory, video_memory + VIDEO_BYTES), before) << at[0] << "," << at[1];
        picture_hide(h);
        EXPECT_EQ(std::vector<uint8_t>(video_memory, video_memory + VIDEO_BYTES), before) << at[0] << "," << at[1];
    }
    // Clipped: only the 19 rows from 180 to 198, and the 5 bytes from 75 to 79, change.
    picture_show(h, 180, 150);
    int changed = 0;
    for (int i = 0; i < VIDEO_BYTES; i++) changed += video_memory[i] != before[i];
    picture_hide(h);
    std::vector<uint8_t> one_frame(324);
    std::memcpy(one_frame.data(), slot(h).frames->frames[0], 324);
    int lit_bytes = 0;
    for (int k = 0; k < 19; k++)
        for (int i = 0; i < 5; i++) lit_bytes += one_frame[k * 9 + i] != 0;
    EXPECT_EQ(changed, lit_bytes);
    // The blank frame pasted wipes its area to black, and only that.
    picture_paste(gs.pic_blank, 0, 56, 19);
    EXPECT_EQ(bitmap_area(56, 19), std::string(36 * 36, '0'));
    for (int i = 0; i < VIDEO_BYTES; i++) {
        int y = i < 8192 ? 2 * (i / 80) : 2 * ((i - 8192) / 80) + 1;
        int x = i % 8192 % 80;
        bool inside = y >= 56 && y < 92 && x >= 9 && x < 18 && i % 8192 < 8000;
        if (!inside) {
            ASSERT_EQ(video_memory[i], before[i]) << i;
        }
    }
}

TEST(Pictures, SequencesLoopOrStop) {
    struct Case {
        int loop_to;
        const char* indices;  // frame index after each tick
        int wait_result;
    };
    const Case cases[] = {{0, "120120120", 0}, {2, "122222222", 1}, {1, "121212121", 0}};
    for (const Case& c : cases) {
        ScratchDir scratch{"pictures"};
        write_picture("p", counted_frames(3, {0, 1, 2}, c.loop_to));
        begin_colour();
        int16_t h = load_picture("p");
        picture_place(h, 56, 19);
        picture_animate(h);
        std::string seen;
        for (int t = 0; t < 9; t++) {
            wait_ticks(1);
            seen += static_cast<char>('0' + slot(h).frame_index);
            EXPECT_EQ(lit_pixels(), 4 * (slot(h).frame_index + 1)) << "only the frame on show is drawn";
        }
        EXPECT_EQ(seen, c.indices) << "loop to " << c.loop_to;
        EXPECT_EQ(slot(h).animating, c.wait_result == 0);
        // The wait ends when the animation stops, or after one pass of the sequence.
        picture_animate(h);
        int32_t start = tick_count;
        EXPECT_EQ(picture_wait_animation(h), c.wait_result);
        EXPECT_EQ(tick_count - start, 3) << "loop to " << c.loop_to;
    }
}

namespace {
std::vector<int64_t> wakes;  // the ticks the waits asked the back end to sleep until
int64_t noted_idle(int64_t until_tick) {
    wakes.push_back(until_tick);
    return headless_backend.idle(until_tick);
}
void noted_sleep_until(int64_t tick) {
    wakes.push_back(tick);
    headless_backend.sleep_until(tick);
}
}  // namespace

// A wait sleeps through the ticks at which nothing changes on the screen and
// wakes for those at which a picture's frame does; the frames keep their pace.
TEST(Pictures, WaitsWakeOnlyForTheTicksAFrameChangesAt) {
    ScratchDir scratch{"pictures"};
    write_picture("p", counted_frames(3, {0, 1, 2}, 0, 3));  // a frame every third tick
    begin_colour("polls 1000\nkey k\npolls 1000\nkey j\n");
    Backend noted = headless_backend;
    noted.idle = noted_idle;
    noted.sleep_until = noted_sleep_until;
    backend = &noted;
    int16_t h = load_picture("p");
    picture_place(h, 56, 19);
    struct Case {
        bool animating;
        void (*wait)();
        std::vector<int64_t> wakes;  // from the wait's start
    };
    const Case cases[] = {
        {false, [] { wait_ticks(12); }, {12}},
        {true, [] { wait_ticks(12); }, {3, 6, 9, 12}},
        {false, [] { EXPECT_EQ(get_key_timed(), 'k'); }, {90}},
        {true, [] { EXPECT_EQ(get_key_timed(), 'j'); }, {3, 6, 9, 12}},
    };
    for (const Case& c : cases) {
        if (c.animating) picture_animate(h);
        int32_t start = tick_count;
        wakes.clear();
        c.wait();
        std::vector<int64_t> seen;
        for (int64_t w : wakes)
            if (seen.empty() || seen.back() != w - start) seen.push_back(w - start);
        EXPECT_EQ(seen, c.wakes) << c.animating;
        if (c.animating) {
            EXPECT_EQ(slot(h).frame_index, (tick_count - start) / 3 % 3);
            picture_stop_animation(h);
        }
    }
    backend = &headless_backend;
}

TEST(Pictures, MoveArrivesAfterEightSteps) {
    ScratchDir scratch{"pictures"};
    copy_committed({"se42"});
    begin_colour();
    int16_t h = load_picture("se42");
    picture_show(h, 64, 35);
    picture_move(h, 56, 19, 2, 2, 2, -1, 0);
    std::vector<std::pair<int, int>> path;
    for (int t = 1; t <= 16; t++) {
        wait_ticks(1);
        if (t % 2 == 0) path.emplace_back(slot(h).row, slot(h).col);
        EXPECT_EQ(slot(h).moving, t < 16) << t;
    }
    const std::vector<std::pair<int, int>> expected = {{62, 33}, {60, 31}, {58, 29}, {56, 27},
                                                       {56, 25}, {56, 23}, {56, 21}, {56, 19}};
    EXPECT_EQ(path, expected);
    // Only the picture at its target is left on the screen.
    const std::string frame = frame_area(committed("se42").frames[0]);
    EXPECT_EQ(bitmap_area(56, 19), frame);
    EXPECT_EQ(lit_pixels(), PICTURE_SIDE * PICTURE_SIDE - std::count(frame.begin(), frame.end(), '0'));
    // The wait lasts as long as the motion.
    picture_show(h, 64, 35);
    picture_move(h, 56, 19, 2, 2, 2, -1, 0);
    int32_t start = tick_count;
    EXPECT_EQ(picture_wait_motion(h), 1);
    EXPECT_EQ(tick_count - start, 16);
}

TEST(Pictures, MoveModesSetTheAnimation) {
    struct Case {
        int16_t mode, loop_to;
        bool animating_before;
        int result;
        uint8_t animating;
        int16_t frame_period, frame_countdown, want_loop_to;
    };
    // The picture's own frame period is 4, its loop to 0; its frame countdown stands at 2.
    const Case cases[] = {
        {-1, 0, false, 1, 0, 4, 2, 0}, {-1, 0, true, 1, 1, 4, 2, 0}, {0, 2, false, 1, 1, 4, 4, 0},
        {6, 2, false, 1, 1, 6, 6, 2},  {6, 3, true, 0, 1, 4, 2, 0},  // loop to past the sequence: refused
    };
    for (const Case& c : cases) {
        ScratchDir scratch{"pictures"};
        write_picture("p", counted_frames(3, {0, 1, 2}, 0, 4));
        begin_colour();
        int16_t h = load_picture("p");
        picture_place(h, 56, 19);
        if (c.animating_before) picture_animate(h);
        picture_slots[h].frame_countdown = 2;
        EXPECT_EQ(picture_move(h, 56, 25, 1, 1, 0, c.mode, c.loop_to), c.result) << c.mode;
        const PictureSlot& s = slot(h);
        EXPECT_EQ(s.animating, c.animating) << c.mode;
        EXPECT_EQ(s.frame_period, c.frame_period) << c.mode;
        EXPECT_EQ(s.frame_countdown, c.frame_countdown) << c.mode;
        EXPECT_EQ(s.loop_to, c.want_loop_to) << c.mode;
        EXPECT_EQ(s.shown, 1);
        if (c.result) {
            EXPECT_EQ(s.moving, 1);
            EXPECT_EQ(s.move_countdown, 1) << "the picture's own move period";
        }
    }
}

TEST(Pictures, WaitsGiveUpOnWhatNeverEnds) {
    struct Case {
        const char* what;
        int16_t row_step, col_step;
        int16_t row, col;  // where the picture is left
        int32_t ticks;
    };
    // From (64, 35) toward (56, 19), a step every 2 ticks.
    const Case cases[] = {
        {"rows cannot move", 0, 2, 64, 19, 16},
        {"columns cannot move", 2, 0, 56, 35, 8},
        {"nothing can move", 0, 0, 64, 35, 2},
    };
    for (const Case& c : cases) {
        ScratchDir scratch{"pictures"};
        copy_committed({"se42"});
        begin_colour();
        int16_t h = load_picture("se42");
        picture_show(h, 64, 35);
        picture_move(h, 56, 19, c.row_step, c.col_step, 2, -1, 0);
        int32_t start = tick_count;
        EXPECT_EQ(picture_wait_motion(h), 0) << c.what;
        EXPECT_EQ(tick_count - start, c.ticks) << c.what;
        EXPECT_EQ(slot(h).row, c.row) << c.what;
        EXPECT_EQ(slot(h).col, c.col) << c.what;
    }
    // A teleporter picture that loops for ever: the effect still ends, after
    // one pass of the sequence and the pause.
    ScratchDir scratch{"pictures"};
    write_picture("se51", counted_frames(2, {0, 1, 0, 1}, 0, 3));
    begin_colour();
    play_effect(51);
    ASSERT_GE(gs.pic_effect, 0);
    EXPECT_EQ(slot(gs.pic_effect).animating, 1);
    // The wait for a pass ends with it, or 91 ticks after it began: a period
    // below 1 steps at every tick.
    const struct {
        int frame_period, entries, loop_to;
        int32_t ticks;
    } waits[] = {
        {0, 50, 49, 50}, {-1, 50, 49, 50}, {1, 50, 0, 50}, {200, 3, 2, 91}, {60, 50, 49, 91}, {32767, 50, 0, 91},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.frame_period);
        write_picture("se51", counted_frames(2, std::vector<int>(static_cast<size_t>(w.entries), 1), w.loop_to,
                                             w.frame_period));
        begin_colour();
        int16_t h = load_picture("se51");
        ASSERT_GE(h, 0);
        picture_place(h, 64, 35);
        picture_animate(h);
        int32_t start = tick_count;
        picture_wait_animation(h);
        EXPECT_EQ(tick_count - start, w.ticks);
    }
}

TEST(Pictures, EffectPictures) {
    ScratchDir scratch{"pictures"};
    copy_committed({"se42", "kobold", "you"});
    begin_colour();
    // Effect 55 has no picture of its own: it shows the one of effect 42.
    play_effect(55);
    ASSERT_GE(gs.pic_effect, 0);
    EXPECT_STREQ(slot(gs.pic_effect).name, "se42");
    EXPECT_EQ(slot(gs.pic_effect).shown, 1);
    EXPECT_EQ(slot(gs.pic_effect).animating, 1);
    EXPECT_EQ(slot(gs.pic_effect).row, 64);
    EXPECT_EQ(slot(gs.pic_effect).col, 35);
    end_effect();
    EXPECT_EQ(gs.pic_effect, -1);
    EXPECT_EQ(lit_pixels(), 0);
    // Effect 42 flies from the player to the monster, which stops moving
    // meanwhile, and arrives within its pause; end_effect sets the monster going again.
    show_monster_picture(1);
    int16_t monster = gs.pic_monster;
    ASSERT_GE(monster, 0);
    play_effect(42);
    EXPECT_EQ(slot(monster).animating, 0);
    EXPECT_EQ(slot(gs.pic_effect).row, 56);
    EXPECT_EQ(slot(gs.pic_effect).col, 19);
    EXPECT_EQ(slot(gs.pic_effect).moving, 0);
    end_effect();
    EXPECT_EQ(slot(monster).animating, 1);
    // Effect 7 does nothing at all.
    std::vector<uint8_t> bitmap(video_memory, video_memory + VIDEO_BYTES);
    int32_t ticks = tick_count;
    size_t sounds = headless.speaker.size(), next_key = headless.next;
    std::vector<uint8_t> slots(sizeof picture_slots);
    std::memcpy(slots.data(), picture_slots, sizeof picture_slots);
    play_effect(7);
    EXPECT_EQ(std::vector<uint8_t>(video_memory, video_memory + VIDEO_BYTES), bitmap);
    EXPECT_EQ(tick_count, ticks);
    EXPECT_EQ(headless.speaker.size(), sounds);
    EXPECT_EQ(headless.next, next_key);
    EXPECT_EQ(std::memcmp(slots.data(), picture_slots, sizeof picture_slots), 0);
    EXPECT_EQ(gs.pic_effect, -1);
}

TEST(Pictures, MapViewShowsThePicturesOfWhatIsMet) {
    struct Case {
        const char* what;
        void (*show)();
        const int16_t* handle;
        const char* name;
        int16_t row, col;
        uint8_t shown, animating;
    };
    const Case cases[] = {
        {"monster", [] { show_monster_picture(1); }, &gs.pic_monster, "kobold", 56, 19, 1, 1},
        {"frozen monster",
         [] {
             gs.ch.timers[TMST] = 3;
             show_monster_picture(1);
         },
         &gs.pic_monster, "kobold", 56, 19, 1, 0},
        {"treasure", [] { show_treasure_picture(2); }, &gs.pic_object, "gold", 32, 26, 1, 1},
        {"item", [] { show_item_picture(SWORD); }, &gs.pic_object, "sword", 38, 26, 1, 1},
        {"chest", show_chest_picture, &gs.pic_object, "chest", 38, 26, 1, 1},
        {"stairs", [] { show_feature_picture(FEATURE_NONE, FEATURE_STAIRS); }, &gs.pic_feature, "stairs", 30, 26, 1,
         1},
        {"teleporter", [] { show_feature_picture(FEATURE_TELEPORTER, FEATURE_NONE); }, &gs.pic_feature, "se51", 0, 0,
         0, 0},
        {"inn", show_inn_picture, &gs.pic_inn, "inn", 56, 19, 1, 1},
        {"player", draw_player, &gs.pic_you, "you", 64, 35, 1, 0},
        {"invisible player",
         [] {
             gs.ch.timers[INVS] = 3;
             draw_player();
         },
         &gs.pic_you, "invs", 64, 35, 1, 0},
    };
    for (const Case& c : cases) {
        ScratchDir scratch{"pictures"};
        copy_committed({"you", "invs", "blank", "kobold", "gold", "sword", "chest", "stairs", "se51", "inn"});
        begin_colour();
        c.show();
        ASSERT_GE(*c.handle, 0) << c.what;
        const PictureSlot& s = slot(*c.handle);
        EXPECT_STREQ(s.name, c.name) << c.what;
        if (c.shown) {
            EXPECT_EQ(s.row, c.row) << c.what;
            EXPECT_EQ(s.col, c.col) << c.what;
        }
        EXPECT_EQ(s.shown, c.shown) << c.what;
        EXPECT_EQ(s.animating, c.animating) << c.what;
        EXPECT_EQ(screen.cells[8][8].code, ' ') << c.what << ": no label";
        EXPECT_EQ(screen.cells[9][9].code, ' ') << c.what << ": no label";
    }
}

TEST(Pictures, MonsterPictureWipesItsAreaAndResetKeepsThePlayer) {
    ScratchDir scratch{"pictures"};
    copy_committed({"you", "blank", "kobold"});
    begin_colour();
    ASSERT_EQ(gs.pic_you, 0);
    EXPECT_EQ(slot(gs.pic_you).locked, 1);
    for (int y = 50; y < 100; y++) std::memset(video_memory + row_address[y], 0xff, ROW_BYTES);
    show_monster_picture(1);
    EXPECT_EQ(bitmap_area(56, 19), frame_area(committed("kobold").frames[0]));
    int16_t monster = gs.pic_monster;
    pictures_reset();
    EXPECT_EQ(gs.pic_monster, -1);
    EXPECT_EQ(slot(monster).in_use, 0);
    EXPECT_EQ(slot(monster).shown, 0);
    EXPECT_STREQ(slot(monster).name, "kobold");
    EXPECT_EQ(slot(gs.pic_you).in_use, 1);
    EXPECT_EQ(slot(gs.pic_you).locked, 1);
    EXPECT_EQ(slot(gs.pic_blank).locked, 1);
}

TEST(Pictures, KeysTypedDuringALoadAreLost) {
    ScratchDir scratch{"pictures"};
    copy_committed({"kobold"});
    // The two loads of the devices' start-up each take one empty poll from "a".
    begin_colour("polls 2\nkey a\nkey b\npolls 3\nkey c\nscreen\nkey d\n");
    EXPECT_GE(load_picture("kobold"), 0);
    // "a" and "b" were there and are gone; the empty poll that ends the
    // discard is one of those before "c".
    ASSERT_EQ(headless.next, 2u);
    EXPECT_EQ(headless.events[2].polls, 2);
    // A failed load empties the buffer too, and the next key wait reads on.
    EXPECT_EQ(load_picture("none"), -1);
    EXPECT_EQ(headless.events[2].polls, 1);
    EXPECT_EQ(get_key(), 'c');
    // A dump only looks: the key behind it is thrown away as if the dump were
    // not there, and the dump is made at the poll after the load.
    load_picture("kobold");
    EXPECT_EQ(headless.next, headless.events.size() - 1);
    EXPECT_EQ(headless.output, "");
    EXPECT_TRUE(run_to_end([] { get_key(); }));
    EXPECT_NE(headless.output, "");
    // The script used up does not end the run while keys are thrown away.
    EXPECT_FALSE(run_to_end([] { load_picture("kobold"); }));
    // Ctrl-C still ends the program.
    begin_colour("polls 2\nkey ctrl-c\n");
    EXPECT_TRUE(run_to_end([] { load_picture("kobold"); }));
}

// The empty poll that ends the discard after a load, and the poll that ends
// the tune, may complete a tick: its animation step has run by the time the
// game goes on.
TEST(Pictures, ATickAPollCompletesRunsAtOnce) {
    ScratchDir scratch{"pictures"};
    write_picture("p", counted_frames(2, {0, 1}, 0));
    for (bool (*poll)() : {+[] { return load_picture("p") >= 0; }, +[] { return !key_pressed(); }}) {
        begin_colour("polls 300\nkey a\n");
        for (int i = 0; i < 250; i++) {
            ASSERT_TRUE(poll());
            int32_t ticks = tick_count;
            sync_ticks();
            ASSERT_EQ(tick_count, ticks) << "poll " << i;
        }
    }
}

// A character read in a step north of the start place walks onto its
// stairway: the last empty poll of the discard after the stairs picture
// loads completes tick 64, whose step must come before the picture is placed
// and set animating, so that at the stairway's question it still shows its
// first frame.
TEST(Pictures, APictureLoadedAtATickStartsAtItsFirstFrame) {
    ScratchDir scratch{"pictures"};
    write_picture("stairs", counted_frames(2, {0, 1}, 0));
    CharacterRecord& c = gs.ch;
    c = CharacterRecord{};
    std::strcpy(c.char_name, "t");
    for (int16_t& stat : c.stats) stat = 10;
    c.char_level = c.dungeon_level = 1;
    c.hp = c.hp_max = 10;
    c.pos_x = 39;
    c.pos_y = 10;
    write_file("t.plr", std::string(reinterpret_cast<const char*>(&c), sizeof c));
    DriverOptions colour;
    colour.colour = true;
    DriverResult result = run_script_text("polls 20\nkey r\ntype t\nkey enter\npolls 197\nkey x\n", colour);
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(tick_count, 64);
    ASSERT_GE(gs.pic_feature, 0);
    EXPECT_EQ(slot(gs.pic_feature).frame_index, 0);
}

TEST(Pictures, MonochromeBuildLoadsNothing) {
    ScratchDir scratch{"pictures"};
    copy_committed({"you", "blank", "kobold"});
    ASSERT_TRUE(headless_begin("key a\n"));
    EXPECT_EQ(gs.pic_you, -1);
    EXPECT_EQ(gs.pic_blank, -1);
    EXPECT_EQ(load_picture("kobold"), -1);
    for (const PictureSlot& s : picture_slots) EXPECT_TRUE(s.is_free);
    EXPECT_EQ(headless.next, 0u);  // no key read
    play_effect(31);
    EXPECT_EQ(gs.pic_effect, -1);
}
