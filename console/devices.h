// The devices' start and end, which the hosts call too, are in console/host.h.
#pragma once
#include "console/host.h"

// What a hang-up lets the game keep, set by the game.
extern void (*hangup_store)();
