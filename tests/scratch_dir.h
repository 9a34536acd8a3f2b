// A fresh directory under /tmp to work in, so character files never land in
// the source or build tree; the old working directory comes back at the end.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

struct ScratchDir {
    std::filesystem::path home = std::filesystem::current_path();
    std::string dir;
    explicit ScratchDir(const std::string& name) {
        std::string pattern = "/tmp/karth-" + name + "-XXXXXX";
        if (mkdtemp(pattern.data())) dir = pattern;
        if (!dir.empty()) std::filesystem::current_path(dir);
    }
    ~ScratchDir() {
        std::filesystem::current_path(home);
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};
