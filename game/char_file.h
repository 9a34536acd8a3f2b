#pragma once

int read_character(const char* name);
int store_character();
