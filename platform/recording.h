// Recordings: every game played in real time is kept as it is played, its
// keys with the empty polls before each, the character files it read in and
// the build and pictures it ran with, so that it replays to the very same
// game: in the scripted driver, or in a real host at the pace it was played.
//
// A recording is text, a line a record:
//   karthmoor recording 1
//   build DIGEST            the game's sources it was built from
//   game bw|col             the monochrome or the colour build's logic
//   pictures DIGEST         the picture files the colour build could load
//   made YYYY-MM-DD HH:MM:SS
//   file NAME HEX | file NAME none    a character file as the game read it
//   key POLLS CH SCAN CLOCK CHECK     a key, with where the game stood then
//   hangup POLLS            the game was closed at a poll
//   hangup wait POLLS       ... in the wait for a key after them
//   hangup pause POLLS CLOCK          ... in a pause or a sound ending then
//   end CLOCK CHECK         where the game stood as it ended
//   sum CHECK               of every line before it, to tell one edited
// A recording without its sum was cut short (the program was killed): it
// plays up to where it stops.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "console/backend.h"
#include "platform/script.h"

constexpr const char* RECORDING_FIRST_LINE = "karthmoor recording 1";
// The recordings kept in the recordings folder: the oldest go first.
constexpr int RECORDINGS_KEPT = 50;

// This build's digest, as a recording names it.
const char* build_digest();
// The digest of the picture files the colour build finds (the current
// directory's first, then the set in `folder`); "none" when there are none.
std::string pictures_digest(const char* folder);

// Writing, in a real host: starts a recording of this run in
// recordings/ of the current directory; false, with the game played all
// the same, when it cannot be written.
bool recording_start(bool colour);
void recording_polls(int64_t n);
void recording_key(RawKey key, int64_t clock);
void recording_hangup(ScriptEvent::Kind where, int64_t clock);
// The character file the game is about to read, as it stands.
void recording_file(const char* file);
// The game ends: the recording is closed and named after the character,
// or deleted when no character was played.
void recording_end(int64_t clock);
// Where the recording is written; empty when none is.
const std::string& recording_path();

struct RecordedFile {
    std::string name;
    bool present;
    std::string bytes;
};

struct Recording {
    bool colour = false;
    std::string pictures;
    std::vector<ScriptEvent> events;  // keys and hang-ups
    std::vector<RecordedFile> files;  // in the order the game read them
    bool ended = false;               // it has its end and sum
    int64_t end_clock = -1;
    uint32_t end_check = 0;
};

// Reads a recording; false, with why, for one that is not one, was made by
// another build, or was changed since it was made.
bool read_recording(const std::string& text, Recording* out, std::string* why);
// The same from a file.
bool read_recording_file(const char* file, Recording* out, std::string* why);

// Replaying: the files in the order the game read them, and the checks.
void replay_files(std::vector<RecordedFile> files);
// Puts the next recorded file in place of `file`, as the game is about to
// read it; false when the game reads another file than the recording did.
bool replay_file(const char* file);
// Why the game no longer agrees with the recording at `e` (the key about to
// be taken, where the game stands at `clock`); empty while it does.
std::string replay_disagreement(const ScriptEvent& e, int64_t clock, size_t number);
// The same for the game's end, against the recording's.
std::string replay_end_disagreement(const Recording& r, int64_t clock);
