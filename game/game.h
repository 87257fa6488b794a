// The game's globals and the frame that runs them: start-up, main loop, the
// ends of a game.
#pragma once

#include "figures/world.h"
#include "platform/platform.h"

// Start-up, then the main loop; the process ends inside, at Escape or in
// EndGame.
[[noreturn]] void Main(World& w);

// Start-up: everything before the first pass, in its fixed order. Returns the
// tick timer.
platform::Timer* Startup();
int InitGraphics();  // the largest mode, full screen
int InitAudio();     // the back end, then the sound bank

// Runs pass after pass until Escape, waiting for a tick after each.
[[noreturn]] void MainLoop(platform::Timer* tmr);
// One pass: the player, every zombie in array order, the upkeep.
void Pass();
