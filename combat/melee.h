#pragma once

void clear_monster_line();
