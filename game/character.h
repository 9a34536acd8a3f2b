#pragma once

int create_character();
void read_name(char* buffer);
