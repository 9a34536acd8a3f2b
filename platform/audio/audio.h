// The speaker on the audio out: the machine's audio device through SDL's
// audio subsystem (no window) for the terminal and the window (audio.cpp),
// the browser's Web Audio for the web page (platform/web/web_audio.cpp). The
// device plays the speaker's timeline a little behind the game; with no
// device the game is silent and keeps its timing. The real back ends pass
// their speaker calls and sound time on to it (platform/realtime).
#pragma once
#include <cstdint>

// Opens the default audio device, on a thread of its own: the game goes on
// meanwhile, and the speaker's changes wait for the device. `now_ns` is the
// back end's game clock; the audio threads read it too. Says nothing and
// stays silent if there is no device.
void audio_start(int64_t (*now_ns)());
// True from the start until the device proves absent or the audio stops.
bool audio_playing();
// The speaker's divisor and gate from now on.
void audio_speaker(uint32_t divisor, bool on);
// The speaker sounds for `cycles` more timer cycles; gives the clock time
// (ns) at which they end, for the back end to sleep until. Steps that follow
// each other closely are laid end to end, so their sum stays exact.
int64_t audio_pass(int64_t cycles);
// Closes the device. One that will not let go within half a second (it
// hangs) is left to go with the process, which is ending.
void audio_stop();
// The device's thread was left behind by audio_stop and may still run.
bool audio_left_behind();
