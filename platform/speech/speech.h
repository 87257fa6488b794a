// Words for the player through the desktop's speech server (speech-dispatcher),
// in the voice, rate and volume the player chose for their screen reader.
//
// Everything that can wait on the server or the bus happens on a thread of the
// service's own: the game thread only leaves the latest request and goes on,
// so no pass is ever held up by speech.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Speech {
 public:
  Speech();
  // Leaves the thread to end on its own; it may be waiting on the server.
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // Speaks words, cutting short the game's own message still being spoken.
  // A request not yet taken up gives way to a newer one. Where no server can
  // be reached, says so once on stderr and speaks nothing.
  void Say(std::string words);
  // The same, but only while a screen reader runs.
  void SayToReader(std::string words);
  // The window took the focus: speaks the game's name, but only while a
  // screen reader runs, whose user hears no title from an SDL window; the
  // first time, with a hint to ask for help.
  void NameOnFocus();

  struct Shared;  // what the game thread and the speech thread hand over

 private:
  void Request(std::string words, bool reader_only);
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
