#include "platform/web/replay.h"

#include <emscripten.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "console/host.h"
#include "platform/realtime/realtime.h"
#include "platform/recording.h"

namespace {

// Where the page puts an upload to ask of it, and the recording it was
// started again to replay (platform/web/recordings.js).
constexpr const char* REPLAY_FILE = "/tmp/replay.rec";

// Why the recording `file` will not replay in the page; empty when it will.
std::string refusal(const char* file, Recording* r) {
    std::string why;
    if (!read_recording_file(file, r, &why)) return why;
    if (!r->colour) return "a recording of the monochrome build, which the page has no picture for: dungeon_bw --replay plays it";
    if (pictures_digest(picture_folder) != r->pictures) return "it was made with other pictures than the page's";
    return "";
}

}  // namespace

// Why the page's upload will not replay, before the page starts again for it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_replay_refused() {
    static std::string why;
    Recording r;
    why = refusal(REPLAY_FILE, &r);
    return why.c_str();
}

void web_record_or_replay() {
    Recording r;
    if (access(REPLAY_FILE, F_OK) == 0 && refusal(REPLAY_FILE, &r).empty()) realtime_replay(std::move(r));
    else realtime_record(true);
}
