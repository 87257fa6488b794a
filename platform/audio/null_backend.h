// "Null": accepts every sound and channel and plays nothing.
#pragma once

#include "platform/audio/audio_backend.h"

namespace platform {

class NullBackend final : public AudioBackend {};

}  // namespace platform
