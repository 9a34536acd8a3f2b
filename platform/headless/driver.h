// Runs the whole game on the headless back end from a script of keys and
// dumps (see tools/dungeon_script.cpp for the format).
#pragma once
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

struct DriverOptions {
    std::string transcript;  // file for every character written, if not empty
    std::string wav;         // file for the sound of the whole run, if not empty
    bool colour = false;     // the colour build's logic, on the headless bitmap
    std::string pictures{};  // folder of the built-in pictures, if not empty
    // A recording's replay: the folder its character files are copied to at
    // the end, and the file its last bitmap is written to (the colour build's).
    std::filesystem::path keep_files{};
    std::filesystem::path bitmap{};
    bool speaker = false;  // keeps every speaker change in headless.speaker, as a WAV does
};

// A script whose first line is a recording's (platform/recording.h) replays
// that recording: the build it names, in a folder of its own, checked at
// every key and at its end against the game as it was played.
struct DriverResult {
    int status;          // 0 when the run went to its end, 2 for a bad script or recording, 1 for a
                         // replay that stopped agreeing with its recording or was cut short
    std::string output;  // what the script's dumps printed
    std::string error;
};

DriverResult run_script(std::istream& script, const DriverOptions& options);

struct Backend;
struct ScriptEvent;
// Reads a script into its events; false, with the reason, for a line it cannot read.
bool parse_script(std::istream& script, bool colour, std::vector<ScriptEvent>* events, std::string* error);
// Plays a whole game from the title menu with `events` queued, until the game
// ends or the keys run out, with the logic of either build. `over` is a back
// end built on headless_backend that watches the run (the soak's), or null for
// headless_backend itself.
void run_events(std::vector<ScriptEvent> events, const Backend* over, bool colour);

// For tests that call game functions directly: puts a fresh game state on the
// headless console of either build with the script's keys queued and the
// devices started.
// When the script runs out, or the program would end, `RunEnded` is thrown.
struct RunEnded {};
bool headless_begin(const std::string& script, bool colour = false);
// Runs f on the headless console; true when the run ended inside it.
template <typename F>
bool run_to_end(F f) {
    try {
        f();
    } catch (RunEnded&) {
        return true;
    }
    return false;
}
// The same from a string, for tests.
DriverResult run_script_text(const std::string& script, const DriverOptions& options = {});
