// Reads arbitrary bytes as a character file: the game must neither crash
// nor change anything of its state beyond the record and the message buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/char_file.h"
#include "game/state.h"
#include "platform/headless/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        char dir[] = "/tmp/karth-fuzz-XXXXXX";
        if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
        return headless_begin("");
    }();
    (void)started;
    FILE* f = std::fopen("fuzz.plr", "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    static GameState before;
    std::memcpy(static_cast<void*>(&before), &gs, sizeof gs);
    run_to_end([] { read_character("fuzz"); });
    unlink("fuzz.plr");
    std::memcpy(static_cast<void*>(&before.ch), &gs.ch, sizeof gs.ch);
    std::memcpy(before.msg_buf, gs.msg_buf, sizeof gs.msg_buf);
    if (std::memcmp(&before, &gs, sizeof gs) != 0) std::abort();
    return 0;
}
