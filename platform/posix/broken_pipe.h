// A reader that goes away never ends the game: the speech server killed or
// restarted, stderr a pipe that nobody reads any more. A write to such a
// socket or pipe then fails with EPIPE, which the writer handles.
#pragma once

namespace platform {

// SIGPIPE caught by a handler that does nothing, rather than ignored or
// blocked: both of those would be handed on to every program the game starts
// (libspeechd may start speech-dispatcher), where a caught signal goes back
// to its default across exec. Installed once, before any thread starts.
void SurviveBrokenPipes();

}  // namespace platform
