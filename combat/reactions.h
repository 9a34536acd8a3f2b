// What a monster met does first: heal, rob or reward the character, or fight.
#pragma once

void choose_reaction();
void likes_your_body();
void steals_item();
void gives_item();
