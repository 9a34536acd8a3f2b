// The display probe: says nothing, takes no arguments, and hands back the
// kind of display as its exit status for a start-up script to choose a build.
#include <fcntl.h>
#include <unistd.h>

#include "probe/probe.h"

int main() {
    // Nothing the display libraries might say gets out.
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    return probe_display();
}
