// The SDL back ends "Mixer Native", "Mixer System" and "Mixer".
//
// One thread owns SDL's audio: its owner (OutputOwner) makes every SDL audio
// call there is, the start and end of SDL's audio, the probe for a sound
// server, the opening, watching and closing of the device. The game thread
// only hands it requests, so no sound server, however hung, holds it up.
#pragma once

#include <chrono>

#include "platform/audio/backend_registry.h"

namespace platform {

// The SDL back ends, whose news of the output (silent, lost, back) goes to
// the player through the platform's report.
void RegisterSdlBackends(BackendRegistry& registry);

// The end of the game's sound: "Null" made current and the output handed to
// its owner to close. True where the owner has closed it and ended SDL's
// audio within bound, and so will make no SDL call again: SDL may be shut
// down after it. False where a sound server holds the owner: SDL must then be
// left as it is.
bool EndSdlAudio(BackendRegistry& registry, std::chrono::milliseconds bound);

}  // namespace platform
