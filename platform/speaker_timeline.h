// The speaker's changes laid on the game clock and played back a little
// behind it by an audio device that asks for samples a buffer at a time. The
// device may run on a thread of its own; the game's calls and the device's
// fill share a lock. Shared by the builds' audio outputs (SDL, Web Audio).
#pragma once
#include <cstddef>
#include <cstdint>

// The game clock the changes are laid on, read by the fill too; with no
// device open the steps keep their timing all the same.
void timeline_start(int64_t (*now_ns)());
// The device is open: it plays `rate` samples a second, `buffer_samples` at a
// fill. A device opened again after a rest plays the changes that wait from
// the first, however long it took to open, a little late rather than cut; it
// catches up with the clock when the speaker next goes quiet.
void timeline_open(int rate, int buffer_samples);
// The device is gone: the speaker's changes are no longer kept.
void timeline_close();
// How many changes wait for the device: those of the last second at the
// most, when it is shut (resting, and it would not open again).
size_t timeline_waiting();
// The speaker's divisor and gate from now on.
void timeline_speaker(uint32_t divisor, bool on);
// The speaker sounds for `cycles` more timer cycles; gives the clock time
// (ns) at which they end. Steps that follow each other closely are laid end
// to end, so their sum stays exact.
int64_t timeline_pass(int64_t cycles);
// The device's next n samples.
void timeline_fill(int16_t* out, size_t n);
// Muted, the device plays silence; the game's sounds keep their timing.
void timeline_mute(bool muted);
bool timeline_muted();
// Held, as while the game is paused, the device plays silence too, whatever
// the player's choice.
void timeline_hold(bool on);
