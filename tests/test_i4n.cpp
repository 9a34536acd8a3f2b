// The picture tool: what it builds the game loads, check and sheet agree with
// the game's loader, and bad input gets one line and status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/scratch_dir.h"
#include "png_image.h"
#include "tools/picture_source.h"

namespace {
// The tool is run by path from the build directory; `run` appends the arguments to this.
const std::string tool = std::string(KARTH_BIN_DIR) + "/dungeon_i4n";

// `status` is the exit code, or -1 when the tool did not exit normally. `out` and `err` are
// everything it wrote to stdout and stderr.
struct ToolRun {
    int status;
    std::string out, err;
};

// Binary mode keeps every byte, so a built file can be compared byte for byte with
// `picture_bytes`.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ToolRun run(const std::string& arguments) {
    // The arguments go through the shell unquoted, so they split at spaces, and "" runs the tool
    // with no arguments at all. Each run overwrites out.txt and err.txt in the current directory.
    int raw = std::system((tool + " " + arguments + " >out.txt 2>err.txt").c_str());
    // A run ended by a signal gives -1, which matches neither the 0 nor the 2 the tests expect.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, file_text("out.txt"), file_text("err.txt")};
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Two one-row frames, played in the order 0 1 0, that together use the letters w, c, m and '.'. A
// sheet drawing them should therefore show white, cyan and magenta.
const std::string two_frames = "frame_period 3\nmove_period 2\nsequence 0 1 0\nloop_to 0\nframe\nwwww\nframe\n.cm\n";
}  // namespace

TEST(I4n, BuildsWhatTheSourceSaysAndCheckReadsItWithTheGamesLoader) {
    ScratchDir scratch{"i4n"};
    write_text("duck.txt", two_frames);
    ASSERT_EQ(run("build duck.txt duck.i4n").status, 0);
    std::istringstream in(two_frames);
    PictureText p;
    std::string error;
    // The library's own parser turns the same text into the bytes the tool must have written.
    ASSERT_TRUE(parse_picture_text(in, &p, &error));
    EXPECT_EQ(file_text("duck.i4n"), picture_bytes(p));
    ToolRun check = run("check duck.i4n");
    EXPECT_EQ(check.status, 0);
    // The picture's name comes from the file name without its ".i4n".
    EXPECT_EQ(check.out, "duck.i4n: duck, 2 frames, sequence 0 1 0, loops to 0, frame period 3, move period 2\n");
    // The same file named twice puts two pictures on the sheet.
    ToolRun sheet = run("sheet duck.i4n duck.i4n --png sheet.png");
    EXPECT_EQ(sheet.status, 0) << sheet.err;
    PngImage png = read_png("sheet.png");
    ASSERT_TRUE(png.ok);
    // Two pictures side by side; each screen pixel is 2 wide and 2.4 tall.
    EXPECT_EQ(png.width % 2, 0u);
    EXPECT_GT(png.height, 2u * 36);
    bool white = false, cyan = false, magenta = false;
    // Pixels are colour numbers; the comma operator runs all three checks on each one.
    for (uint8_t v : png.pixels) white |= v == 3, cyan |= v == 1, magenta |= v == 2;
    EXPECT_TRUE(white && cyan && magenta);
}

TEST(I4n, BadInputGetsOneLineAndStatusTwo) {
    ScratchDir scratch{"i4n-bad"};
    write_text("letters.txt", "frame\nwwxw\n");
    write_text("binary.txt", std::string("frame\n\x01\xff\r\n", 9));
    write_text("sequence.txt", "sequence 0 2\nframe\nw\nframe\nw\n");
    write_text("loop.txt", "loop_to 3\nframe\nw\n");
    write_text("period.txt", "frame_period 0\nframe\nw\n");
    std::string fifty_entries;
    for (int i = 0; i < 50; i++) fifty_entries += " 0";
    // A whole pass of 50 entries at 2 ticks each is 100 ticks, past the 91 the warning names.
    write_text("pass.txt", "frame_period 2\nsequence" + fifty_entries + "\nframe\nw\n");
    write_text("empty.txt", "# nothing\n");
    // One row of 37 pixels is refused as unreadable.
    write_text("toolong.txt", "frame\n" + std::string(37, 'w') + "\n");
    write_text("a.i4n", "not a picture");
    write_text("good.txt", two_frames);
    run("build good.txt good.i4n");
    std::string good = file_text("good.i4n");
    // This prefix keeps the header readable but cuts a frame short.
    write_text("short.i4n", good.substr(0, 123));
    std::string slow = good;
    // The period is stored low byte first: 0xff at 7, then 0x7f at 8.
    slow[7] = '\xff', slow[8] = '\x7f';  // a frame period of 32767 ticks
    write_text("slow.i4n", slow);
    // Good bytes under a name that is too long, since the picture's name is taken from the file
    // name.
    write_text("verylongname.i4n", good);
    struct Case {
        std::string arguments, message;
    };
    // Each message only has to begin the error output, so "usage:" matches whatever follows it.
    const Case cases[] = {
        {"", "usage: dungeon_i4n build SRC OUT.i4n | check FILE... | sheet FILE... --png OUT"},
        {"build letters.txt", "usage:"},
        {"build letters.txt x.i4n", "dungeon_i4n: letters.txt: line 2: cannot read \"wwxw\""},
        {"build binary.txt x.i4n", "dungeon_i4n: binary.txt: line 2: cannot read \"???\""},
        {"build /dev/zero x.i4n", "dungeon_i4n: /dev/zero: cannot be read"},
        {"build toolong.txt x.i4n", "dungeon_i4n: toolong.txt: line 2: cannot read"},
        {"build sequence.txt x.i4n", "dungeon_i4n: sequence.txt: sequence names frame 2 of 0 to 1"},
        {"build loop.txt x.i4n", "dungeon_i4n: loop.txt: loop_to 3 is outside the sequence 0 to 0"},
        {"build empty.txt x.i4n", "dungeon_i4n: empty.txt: no frame"},
        {"build missing.txt x.i4n", "dungeon_i4n: missing.txt: cannot be read"},
        {"build good.txt nowhere/x.i4n", "dungeon_i4n: cannot write nowhere/x.i4n"},
        {"check", "usage:"},
        {"check missing.i4n", "dungeon_i4n: missing.i4n: cannot be opened as a plain file"},
        {"check .", "dungeon_i4n: .: cannot be opened as a plain file"},
        {"check a.i4n", "dungeon_i4n: a.i4n: the header is missing, or its counts"},
        {"check short.i4n", "dungeon_i4n: short.i4n: a frame is missing: the file ends early"},
        {"check verylongname.i4n", "dungeon_i4n: verylongname.i4n: the name \"verylongname\" is not 1 to 8"},
        {"sheet good.i4n", "usage:"},
        {"sheet good.i4n --png", "usage:"},
        {"sheet a.i4n --png s.png", "dungeon_i4n: a.i4n: the header is missing"},
        {"frobnicate x y", "usage:"},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.arguments << ": " << r.err;
        // Exactly one newline means one line of error and no more.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.arguments << ": " << r.err;
    }
    // No failed build or sheet may leave its output behind.
    EXPECT_FALSE(std::filesystem::exists("x.i4n"));
    EXPECT_FALSE(std::filesystem::exists("s.png"));
    // Periods the game takes but that do not animate as they say are warned
    // of, in one line, and the file is made or described all the same.
    for (const char* arguments : {"build period.txt x.i4n", "build pass.txt x.i4n", "check slow.i4n"}) {
        ToolRun r = run(arguments);
        EXPECT_EQ(r.status, 0) << arguments << ": " << r.err;
        EXPECT_NE(r.err.find(": warning: periods of 1 to 91 ticks"), std::string::npos) << arguments << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << arguments << ": " << r.err;
    }
    std::filesystem::remove("x.i4n");
    // A good file among bad ones is still described, and the status says one was bad.
    ToolRun mixed = run("check good.i4n a.i4n");
    // The bad second file sets status 2 even though the first was described.
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(mixed.out.rfind("good.i4n: good, 2 frames", 0), 0u);
}
