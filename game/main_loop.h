// The spine of the game: start-up, the title menu, the play loop and its end.
#pragma once

[[noreturn]] void game_main();
// Whether a hang-up now would store the character: one in play, neither
// dead nor dying (no hit points left, or fallen to level 0 on its way to
// "you died!").
bool kept_on_hangup();
int title_menu();
int play_loop();
int play_again_prompt();
// Called by the play loop right after a handler killed the character while
// the raise-dead timer runs; a failure leaves the character dead.
void raise_dead();
// What a hang-up keeps of the game (game_main makes it `hangup_store`): the
// character in play, if kept_on_hangup.
void store_on_hangup();
