// The start of a turn and the command prompt.
#pragma once

void start_turn();
void read_command();
void do_command(char key);
// "NO" flashing at the cursor: a key outside the table or a blocked move.
void refuse();
// "???" flashing at the cursor: a key a prompt does not take.
void flash_query();
// The command keys, and the word of each for the side panel.
extern const char command_keys[];
extern const char* const command_words[];
