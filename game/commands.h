#pragma once

void start_turn();
void read_command();
