// Words for the player through the desktop's speech server (speech-dispatcher),
// in the voice, rate and volume the player chose for their screen reader.
//
// Everything that can wait on the server or the buses happens on the
// service's own threads, one for the server and one for the screen reader
// check: the game thread only leaves the latest request and goes on, so no
// pass is ever held up by speech, and no word request by a slow bus.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Speech {
 public:
  Speech();
  // Leaves the threads to end on their own; they may be waiting on the
  // server or a bus.
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // Speaks words, cutting short the game's own message still being spoken.
  // A request not yet taken up gives way to a newer one, and one not spoken
  // within two seconds is dropped. Where no server can be reached, says so
  // once on stderr and speaks nothing; a server that comes back is used.
  void Say(std::string words);
  // The same, but only while a screen reader runs; words the player asks for
  // meanwhile come first.
  void SayToReader(std::string words);
  // The window took the focus: speaks the game's name, but only while a
  // screen reader runs, whose user hears no title from an SDL window, and
  // only where the player asked for no words since; the first time, with a
  // hint to ask for help.
  void NameOnFocus();

  struct Shared;  // what the game thread and the speech thread hand over

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
