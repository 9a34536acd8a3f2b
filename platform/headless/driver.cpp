/*
 * Runs whole games headlessly from key scripts or recordings. `parse_script` turns text into
 * ScriptEvents, and `start_fresh` resets the game state, the build and the back end. `start_fresh`
 * also points `end_program` at a throw of RunEnded, which `run_to_end` catches, so an ending game
 * returns here instead of leaving the process. `run_script` sends text that starts with the
 * recording line to `replay_recording`, and otherwise parses it, runs `game_main`, and gathers the
 * dumps, errors and an optional WAV into a DriverResult.
 */
#include "platform/headless/driver.h"

#include <cstdlib>
#include <iterator>
#include <sstream>

#include "console/backend.h"
#include "console/host.h"
#include "game/hooks.h"
#include "game/main_loop.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "platform/headless/png_file.h"
#include "platform/headless/wav.h"
#include "platform/pc_keys.h"
#include "platform/recording.h"
#include "platform/scratch_dir.h"
#include "platform/screen_text.h"
#include "platform/state_text.h"

namespace {
// Throwing unwinds out of `game_main` back to `run_to_end`.
[[noreturn]] void end_run() { throw RunEnded{}; }
}  // namespace

bool parse_script(std::istream& in, bool colour, std::vector<ScriptEvent>* events, std::string* error) {
    std::string line;
    // A `polls` count waits for the next key and is then reset, so "polls 5" then "key x" makes x
    // wait 5 polls.
    int64_t polls = 0;
    for (int number = 1; std::getline(in, line); number++) {
        // Drops the carriage return of CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        // For example "type ab" gives word "type" and rest "ab".
        std::string word = line.substr(0, line.find(' '));
        std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
        RawKey key;
        if (word == "key" && pc_key_named(rest, &key)) {
            events->push_back({ScriptEvent::KEY, key, polls});
            polls = 0;
        } else if (word == "type") {
            for (char c : rest) {
                // Only the first typed character gets the pending polls; the rest get 0.
                events->push_back({ScriptEvent::KEY, {static_cast<uint8_t>(c), 0}, polls});
                polls = 0;
            }
        } else if (word == "polls" && !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos &&
                   rest.size() < 12) {
            polls = std::atoll(rest.c_str());
        } else if (word == "screen" && rest.empty()) {
            events->push_back({ScriptEvent::SCREEN, {}, 0});
        } else if (word == "panel" && rest.empty()) {
            events->push_back({ScriptEvent::PANEL, {}, 0});
        } else if (word == "state" && rest.empty()) {
            events->push_back({ScriptEvent::STATE, {}, 0});
        } else if (word == "bitmap" && !rest.empty() && colour) {
            events->push_back({ScriptEvent::BITMAP, {}, 0, rest});
        } else if (word == "bitmap" && !rest.empty()) {
            *error = "line " + std::to_string(number) + ": bitmap needs the colour build (--colour)";
            return false;
        } else if (word == "hangup" && rest.empty()) {
            events->push_back({ScriptEvent::HANGUP, {}, 0});
        } else if (word == "hangup" && rest == "pause") {
            events->push_back({ScriptEvent::HANGUP_IN_PAUSE, {}, 0});
        } else {
            *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

static void start_fresh(bool colour, const Backend* over = nullptr) {
    gs = GameState{};
    select_build(colour);
    // Only the current directory's pictures, unless a run names the set's folder:
    // the same script in the same directory draws the same screens.
    picture_folder = nullptr;
    // `over` lets a watching back end stand in for `headless_backend`.
    backend = over ? over : &headless_backend;
    end_program = end_run;
}

bool headless_begin(const std::string& text, bool colour) {
    headless = Headless{};
    std::istringstream in(text);
    std::string error;
    // On a parse failure the game state is left as it was.
    if (!parse_script(in, colour, &headless.events, &error)) return false;
    start_fresh(colour);
    headless.keep_speaker = true;
    install_game_hooks();
    devices_start();
    return true;
}

// A recording replays in a folder of its own, with the character files it
// read put in place as the game reads them; the files it leaves are copied
// to `keep_files`, if named.
static bool replay_recording(const std::string& script, const DriverOptions& options, DriverResult* result) {
    Recording r;
    if (!read_recording(script, &r, &result->error)) return false;
    ScratchDir scratch("replay");
    if (scratch.dir.empty()) {
        result->error = "cannot make a folder to replay in";
        return false;
    }
    const char* pictures = options.pictures.empty() ? nullptr : options.pictures.c_str();
    // A colour recording stores a digest of its pictures, and a different set is refused before
    // the game runs.
    if (r.colour && pictures_digest(pictures) != r.pictures) {
        result->error = "the recording was made with other pictures than these";
        return false;
    }
    headless.events = std::move(r.events);
    replay_files(std::move(r.files));
    start_fresh(r.colour);
    picture_folder = pictures;
    // Each file the game reads must be one the recording holds, and only the first mismatch is
    // kept as the error.
    load_files = [](const char* file) {
        if (!replay_file(file) && headless.error.empty())
            headless.error = std::string("the game stops agreeing with the recording: it reads ") + file;
    };
    run_to_end(game_main);
    // Cleared so that later runs do not read through the replay's files.
    load_files = nullptr;
    picture_folder = nullptr;  // the options' folder goes with them
    // The screen and state dumps are produced even when the replay disagreed.
    result->output = screen_text() + "--\n" + state_text() + "--\n";
    if (headless.error.empty()) {
        // A recording with no end mark ran out of keys, and `keys_taken` tells where. Otherwise
        // the final state is compared with the recorded end.
        if (!r.ended) headless.error = "the recording is cut short after key " + std::to_string(headless.keys_taken);
        else headless.error = replay_end_disagreement(r, headless.clock);
    }
    if (!options.bitmap.empty() && (!r.colour || !write_bitmap_png(options.bitmap))) {
        result->error = r.colour ? "cannot write " + options.bitmap.string()
                                 : "a recording of the monochrome build has no bitmap";
        return false;
    }
    if (!options.keep_files.empty()) {
        // Copy errors go into `failed` and are not reported.
        std::error_code failed;
        for (const auto& entry : std::filesystem::directory_iterator(".", failed))
            if (entry.path().extension() == ".plr")
                std::filesystem::copy_file(entry.path(), options.keep_files / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing, failed);
    }
    return true;
}

DriverResult run_script(std::istream& in, const DriverOptions& options) {
    DriverResult result{0, "", ""};
    headless = Headless{};
    // Speaker changes are kept when they are asked for directly or needed for a WAV.
    headless.keep_speaker = options.speaker || !options.wav.empty();
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream script(text);
    // A recording is recognised only by its exact first line followed by a newline.
    if (text.rfind(std::string(RECORDING_FIRST_LINE) + "\n", 0) == 0) {
        if (!replay_recording(text, options, &result)) result.status = 2;
        else if (!headless.error.empty()) result.status = 1;
        // An error from `replay_recording` itself takes precedence over one found during the run.
        result.error = result.error.empty() ? headless.error : result.error;
        if (!options.wav.empty() && !write_speaker_wav(options.wav, headless.speaker, headless_clock())) {
            result.status = 2;
            result.error = "cannot write " + options.wav;
        }
        return result;
    }
    if (!parse_script(script, options.colour, &headless.events, &result.error)) {
        result.status = 2;
        return result;
    }
    if (!options.transcript.empty()) {
        headless.transcript = std::fopen(options.transcript.c_str(), "w");
        if (!headless.transcript) {
            result.status = 2;
            result.error = "cannot write " + options.transcript;
            return result;
        }
    }
    start_fresh(options.colour);
    if (!options.pictures.empty()) picture_folder = options.pictures.c_str();
    // The game may end by RunEnded or by returning, and both count as reaching the end.
    run_to_end(game_main);
    picture_folder = nullptr;
    if (headless.transcript) std::fclose(headless.transcript);
    headless.transcript = nullptr;
    result.output = std::move(headless.output);
    if (!headless.error.empty()) {
        // In a plain script a run error is status 2, whereas in a replay a disagreement is status
        // 1.
        result.status = 2;
        result.error = headless.error;
    }
    // The WAV is written even after an error, and a write failure replaces any earlier error.
    if (!options.wav.empty() && !write_speaker_wav(options.wav, headless.speaker, headless_clock())) {
        result.status = 2;
        result.error = "cannot write " + options.wav;
    }
    return result;
}

void run_events(std::vector<ScriptEvent> events, const Backend* over, bool colour) {
    headless = Headless{};
    headless.events = std::move(events);
    start_fresh(colour, over);
    run_to_end(game_main);
}

DriverResult run_script_text(const std::string& script, const DriverOptions& options) {
    std::istringstream in(script);
    return run_script(in, options);
}
