// A game as keys and the empty keyboard polls before each: what the scripted
// driver reads from a script, what a recording keeps of a game played in
// real time, and what a replay feeds the game.
#pragma once
#include <cstdint>
#include <string>

#include "console/backend.h"

struct ScriptEvent {
    // HANGUP: the terminal closes at a keyboard poll, once `polls` are used
    // up; HANGUP_IN_WAIT: in the wait for a key after them; HANGUP_IN_PAUSE:
    // in a wait that does not look at the keyboard (a pause or a sound), the
    // first whose end is at `clock` or later.
    enum Kind { KEY, SCREEN, STATE, BITMAP, HANGUP, HANGUP_IN_WAIT, HANGUP_IN_PAUSE, PANEL } kind;
    RawKey key;
    int64_t polls;          // empty polls before the key is seen
    std::string file = {};  // the PNG file of a bitmap dump
    // A recording's: where the game stood when it took the key, to tell a
    // replay that no longer agrees; -1 where not known.
    int64_t clock = -1;
    uint32_t check = 0;  // state_check() as the key was taken
    int line = 0;        // in the recording
};

inline bool is_hangup(ScriptEvent::Kind k) {
    return k == ScriptEvent::HANGUP || k == ScriptEvent::HANGUP_IN_WAIT || k == ScriptEvent::HANGUP_IN_PAUSE;
}

// Whether the hang-up `e` comes now, where the game is (`site`: HANGUP at a
// keyboard poll, HANGUP_IN_WAIT in a wait for a key, HANGUP_IN_PAUSE in a
// wait that does not look at the keyboard, with the clock at its end). Once
// its polls are used up, one recorded elsewhere comes at the next poll too:
// the game has then gone another way than the recording, and ends.
inline bool hangup_due(const ScriptEvent& e, ScriptEvent::Kind site, int64_t clock) {
    if (!is_hangup(e.kind) || e.polls != 0) return false;
    if (site == ScriptEvent::HANGUP) return true;
    return e.kind == site && (site != ScriptEvent::HANGUP_IN_PAUSE || clock >= e.clock);
}
