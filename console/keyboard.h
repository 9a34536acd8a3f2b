// Keys, the timer tick, waits and pauses.
#pragma once
#include <cstdint>

constexpr uint8_t KEY_TIMEOUT = '&';
constexpr uint8_t CHAR_ENTER = 13;
constexpr uint8_t CHAR_BACKSPACE = 8;
constexpr uint8_t CHAR_CTRL_C = 3;
constexpr int IDLE_TICKS = 90;

extern int32_t tick_count;

uint8_t translate_key(uint8_t ch, uint8_t scan);
uint8_t poll_key();
// Empties the keyboard buffer, reading the keys as poll_key does (so Ctrl-C
// still ends the program) until a poll finds none; `discarding_keys` is set
// meanwhile, for a back end that treats those polls apart (it reads
// keys_being_discarded).
void discard_keys();
extern bool discarding_keys;
bool key_pressed();
uint8_t get_key();
uint8_t get_key_timed();
// Sleeps after a poll that found nothing until a key may have come,
// `until_tick`, or a tick the tick callback has something to do at; gives the
// further polls the wait stands for.
int64_t idle_until(int64_t until_tick);
void wait_ticks(int32_t n);
// Waits `cycles` timer cycles (1/1193182 s) while a sound plays; the tick goes on.
void wait_cycles(int64_t cycles);
void pause_brief();
void pause_short();
void pause_long();

// Brings tick_count up to the clock, running the tick callback once a tick.
void sync_ticks();
// `quiet`, if given, tells how many ticks from now the step has nothing to
// do, so that a wait may sleep through them and run the steps at its end.
int timer_start(void (*step)(), int32_t (*quiet)() = nullptr);
int timer_stop();
