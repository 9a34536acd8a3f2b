// A fresh directory to work in (under /tmp unless another base is named), so
// character files never land in the source or build tree; the old working
// directory comes back, and the scratch one goes, at the end. `dir` is empty
// when no directory could be made.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

struct ScratchDir {
    std::filesystem::path home = std::filesystem::current_path();
    std::string dir;
    explicit ScratchDir(const std::string& name, const std::filesystem::path& base = "/tmp") {
        std::string pattern = (base / ("karth-" + name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) dir = pattern;
        if (!dir.empty()) std::filesystem::current_path(dir);
    }
    ~ScratchDir() {
        std::filesystem::current_path(home);
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};
