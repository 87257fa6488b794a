// The game's globals and the frame that runs them: start-up, main loop, the
// ends of a game, and the player's pace.
#pragma once

#include <string>

#include "figures/world.h"
#include "platform/platform.h"

// Start-up, then the main loop, game after game; the process ends inside,
// at Escape or in EndGame.
[[noreturn]] void Main(World& w);

// Start-up: everything before the first pass, in its fixed order. Returns the
// tick timer, which the world holds too.
platform::Timer* Startup();
int InitGraphics();  // the largest mode, full screen
int InitAudio();     // the back end, then the sound bank
// The clock reading that seeds a game's random source.
void SeedWorld();
// The world of a game: the playing sounds, the player, the target and the
// zombies, and the pointer centred.
void CreateWorld();

// Runs pass after pass until Escape, waiting for a tick after each.
[[noreturn]] void MainLoop(platform::Timer* tmr);
// One pass: the player, every zombie in array order, the upkeep; while the
// world holds, only the answers in words.
void Pass();

// Thrown by EndGame when the player asks for another game; Main starts it.
struct PlayAgain {};
// Another game in this process: every sound stopped, every press dropped,
// and a new world as the start-up makes it, with the display, the sound
// bank and the timer kept.
void NewGame();

// The pace keys and the focus, asked once a tick: P, Minus and Equals, and
// whether the window has the focus. Holds or frees the world and its sounds
// as they say; returns 1 while the world holds.
int AskPace();
// Drops every press that would move the world, and the mouse's motion, so
// that none is kept for after a pause.
void DropWorldPresses();
// The game's own level: the gain of `step` 3 dB steps below full, and the
// words that say it.
float LevelGain(int step);
std::string LevelWords(int step);
