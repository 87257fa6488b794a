// The platform that players run: SDL2 for the display, input, timer and sound.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform {

struct SdlServices;  // SDL's side, kept out of this header

class SdlPlatform : public Platform {
 public:
  // Makes the folder that holds the program the working directory, registers
  // the audio back ends and makes the display service ready. Where no display
  // can be had, says so on stderr and ends the process with status 1.
  SdlPlatform();
  ~SdlPlatform() override;

  int ModeCount() override;
  Mode GetMode(int i) override;
  void OpenDisplay(int w, int h, int bpp, int hz, int flags) override;
  void HideCursor() override;
  void MoveCursor(int x, int y) override;

  int KeyDown(int key) override;
  int KeyHits(int key) override;
  int MouseHits(int button) override;
  int MouseXSpeed() override;
  int ShiftHits(int key) override;
  int HasFocus() override;

  Timer* CreateTimer(int hz) override;
  int Millisecs() override;
  [[noreturn]] void End(int status) override;

  bool BackendExists(const char* name) override;
  void SetBackend(const char* name) override;
  const Sound* LoadSound(const char* path, int flags) override;
  AudioBackend& Backend() override;

  void Say(const char* words) override;
  void SayToReader(const char* words) override;

 private:
  std::unique_ptr<SdlServices> services_;
};

}  // namespace platform
