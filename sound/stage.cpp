/*
 * Holds the game's one stage pointer, null until start-up sets it.
 */
#include "sound/stage.h"

Stage* stage = nullptr;
