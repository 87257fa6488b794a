// The behind cue's copy of a sound: the same sound with its treble and most
// of its middle taken away, as loud as the sound itself, so that the mixer can
// fade a sound that lies behind the listener into it and the sound darkens
// without fading out.
#pragma once

#include "platform/audio/sound.h"

namespace platform {

// Fills snd.dark from snd.samples, which play at `rate` frames a second; a
// silent sound gets a silent copy.
void AddDarkCopy(Sound& snd, int rate);

}  // namespace platform
