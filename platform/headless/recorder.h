// The headless back end, recording as the real hosts do (platform/recording.h):
// the empty polls, the keys taken, the hang-ups where they come, the end; for
// the tests of the recordings and the benchmark of a long one.
#pragma once
#include "console/backend.h"

// Built on headless_backend; the recording is begun with recording_start,
// and the character files read come in through load_files = recording_file.
const Backend* headless_recorder();
