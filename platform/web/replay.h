// The page's recordings: every game played in it is recorded, and a
// recording uploaded replays in place of the keyboard (the page starts
// again for it, with none of the browser's storage: the replay keeps nothing).
#pragma once

// Replays the recording the page put in place as it started again, or
// records the game. The picture folder is set by then.
void web_record_or_replay();
