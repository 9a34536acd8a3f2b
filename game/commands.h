// The start of a turn and the command prompt.
#pragma once

void start_turn();
void read_command();
void do_command(char key);
// "NO" flashing at the cursor: a key outside the table or a blocked move.
void refuse();
// "???" flashing at the cursor: a key a prompt does not take.
void flash_query();
