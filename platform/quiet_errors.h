// SDL and the libraries under it (audio servers, display servers) may write
// their complaints to standard error, which is the player's terminal: they go
// nowhere while a QuietErrors lives. For the back ends that open devices.
#pragma once
#include <fcntl.h>
#include <unistd.h>

struct QuietErrors {
    int saved = dup(STDERR_FILENO);
    QuietErrors() {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietErrors() {
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
};
