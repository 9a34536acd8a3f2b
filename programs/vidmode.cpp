// The display probe: says nothing, takes no arguments, and hands back the
// kind of display as its exit status for a start-up script to choose a build.
#include "probe/probe.h"

int main() { return probe_display(); }
