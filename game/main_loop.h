// The spine of the game: start-up, the title menu, the play loop and its end.
#pragma once

[[noreturn]] void game_main();
int title_menu();
int play_loop();
int play_again_prompt();
// Called by the play loop right after a handler killed the character while
// the raise-dead timer runs; a failure leaves the character dead.
void raise_dead();
// What a hang-up keeps of the game (game_main makes it `hangup_store`): the
// character in play, unless it is dead or dying.
void store_on_hangup();
