// Reads arbitrary bytes as a character file: the game must neither crash
// nor change anything of its state beyond the record and the message buffer.
// A character the reader accepts is then played a little, each time from
// the record as read: a few turns of the play loop, a stairway up and down,
// and the inn; none of it may read outside a table or crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dungeon/features.h"
#include "dungeon/generator.h"
#include "dungeon/inn.h"
#include "game/char_file.h"
#include "game/main_loop.h"
#include "game/state.h"
#include "platform/headless/driver.h"

// A fresh game on the headless console with `keys` queued and the record as read.
static void begin_with(const char* keys, const CharacterRecord& record) {
    if (!headless_begin(keys)) std::abort();
    gs.ch = record;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        char dir[] = "/tmp/karth-fuzz-XXXXXX";
        if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
        return true;
    }();
    (void)started;
    FILE* f = std::fopen("fuzz.plr", "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    if (!headless_begin("")) std::abort();
    static GameState before;
    std::memcpy(static_cast<void*>(&before), &gs, sizeof gs);
    int read = 0;
    run_to_end([&] { read = read_character("fuzz"); });
    unlink("fuzz.plr");
    std::memcpy(static_cast<void*>(&before.ch), &gs.ch, sizeof gs.ch);
    std::memcpy(before.msg_buf, gs.msg_buf, sizeof gs.msg_buf);
    if (std::memcmp(&before, &gs, sizeof gs) != 0) std::abort();
    if (read != 1) return 0;

    const CharacterRecord record = gs.ch;
    begin_with("key d\nkey x\nkey a\nkey w\nkey s\nkey <\nkey =\nkey p\nkey h\nkey enter\nkey s\nkey i\nkey f\n",
               record);
    run_to_end(play_loop);
    for (const char* key : {"key u\nkey enter\n", "key d\n"}) {
        begin_with(key, record);
        gs.here_feature = gs.below_feature = FEATURE_STAIRS;
        run_to_end(visit_stairs);
    }
    begin_with("key enter\n", record);
    run_to_end(visit_inn);
    return 0;
}
