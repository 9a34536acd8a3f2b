#pragma once

void devices_start();
[[noreturn]] void devices_shutdown();
// The terminal has closed or the program was told to stop, at a key wait:
// lets the game keep what it must (`hangup_store`), then shuts down. The store
// runs on a silent console: it may write to the screen grid and pause, but
// nothing is shown and no time passes.
[[noreturn]] void devices_hangup();
extern void (*hangup_store)();

// How the program ends once the devices are shut down; a test harness may
// replace it to get control back.
extern void (*end_program)();
