#pragma once

void devices_start();
[[noreturn]] void devices_shutdown();

// How the program ends once the devices are shut down; a test harness may
// replace it to get control back.
extern void (*end_program)();
