// Runs the whole game on the headless back end from a script of keys and
// dumps (see tools/dungeon_script.cpp for the format).
#pragma once
#include <istream>
#include <string>

struct DriverOptions {
    std::string transcript;  // file for every character written, if not empty
};

struct DriverResult {
    int status;          // 0 when the run went to its end, 2 for a bad script
    std::string output;  // what the script's dumps printed
    std::string error;
};

DriverResult run_script(std::istream& script, const DriverOptions& options);
// The same from a string, for tests.
DriverResult run_script_text(const std::string& script, const DriverOptions& options = {});
