// Writes the recording of one long game played on the headless console, as
// the real hosts record theirs (platform/recording.h): the soak's random keys
// (platform/headless/random_keys.h), each after its empty polls, but never a
// key that could end the run (E at the title, n after a death, Ctrl-C), so
// that the game goes on, character after character, to the last key.
//
//   bench_long_recording KEYS FOLDER
//
// The recording lands in FOLDER/recordings/, and its path is printed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/host.h"
#include "platform/headless/driver.h"
#include "platform/headless/random_keys.h"
#include "platform/headless/recorder.h"
#include "platform/recording.h"

namespace {

bool ends_run(RawKey key) { return key.ch == 'e' || key.ch == 'E' || key.ch == 'n' || key.ch == 'N' || key.ch == 3; }

}  // namespace

int main(int argc, char** argv) {
    int keys = argc == 3 ? std::atoi(argv[1]) : 0;
    if (keys <= 0 || chdir(argv[2]) != 0) {
        std::fprintf(stderr, "usage: bench_long_recording KEYS FOLDER\n");
        return 2;
    }
    RandomKeys game = random_keys(1, 0, keys);
    for (ScriptEvent& e : game.events)
        if (ends_run(e.key)) e.key = {'s', 0};
    load_files = recording_file;
    if (!recording_start(false)) {
        std::fprintf(stderr, "bench_long_recording: cannot write in %s/recordings\n", argv[2]);
        return 1;
    }
    run_events(std::move(game.events), headless_recorder(), false);
    std::printf("%s/%s\n", argv[2], recording_path().c_str());
    return 0;
}
